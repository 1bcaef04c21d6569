#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The 16 MD5 digest bytes of a range of a stream. With startPos 0 or more the stream is moved there first,
// else the range starts at its current position; it runs for size bytes when size is 0 or more and that
// many remain, else to the end. A read error raises ETemprilError.
QByteArray StreamMd5Bytes(QIODevice& stream, qint64 startPos, qint64 size);
// The same digest as 32 lowercase hexadecimal digits.
QString StreamMd5Id(QIODevice& stream, qint64 startPos, qint64 size);
// The digest of bytes in memory as 32 lowercase hexadecimal digits, without copying them through a stream.
QString BytesMd5Id(const QByteArray& bytes);
