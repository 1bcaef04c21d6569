#pragma once

#include <QByteArray>
#include <QString>

// The MD5 digest of the UTF-8 bytes of a text, as 32 lowercase hexadecimal digits.
QString Md5HexString(const QString& text);
// The 16 MD5 digest bytes of some bytes.
QByteArray Md5Bytes(const QByteArray& bytes);
