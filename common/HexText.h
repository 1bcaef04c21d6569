#pragma once

#include <QByteArray>
#include <QString>

// Bytes as hexadecimal text, two lowercase digits per byte, first byte first.
QString BytesToHex(const QByteArray& bytes);
// The bytes that a hexadecimal text stands for (digits of either case). Raises EConvertError on a text of
// odd length or with a character that is no hexadecimal digit.
QByteArray HexToBytes(QStringView text);
