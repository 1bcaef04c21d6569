/*
 * Computes MD5 digests through the crypto API that Crypto() returns, either over a range of a
 * QIODevice or over bytes in memory, and gives the raw digest or its hex text from BytesToHex.
 * StreamMd5Bytes seeks when asked, fixes the byte count with rangeLength, then feeds 64 KiB chunks
 * into a digest context that unique_ptr frees on every exit, thrown ones included. Digest calls
 * that fail raise ECryptError through check; a failed seek or read raises ETemprilError.
 */
#include "StreamMd5.h"

#include <QIODevice>

#include <memory>

#include "CryptoLibrary.h"
#include "Errors.h"
#include "HexText.h"

namespace
{
using TDigestContext = std::unique_ptr<EVP_MD_CTX, decltype(TCryptoApi::MdContextFree)>;

// The digest calls report success as 1, so any other value, including the 0 passed when no context
// could be made, becomes ECryptError.
void check(int ok)
{
    if (ok != 1) {
        throw ECryptError(QStringLiteral("MD5 digest failed"));
    }
}

[[noreturn]] void readFailed(const QIODevice& stream)
{
    throw ETemprilError(QStringLiteral("Cannot read the stream: ") + stream.errorString());
}

// How many bytes to hash from the current position; -1 means to the end.
qint64 rangeLength(const QIODevice& stream, qint64 size)
{
    if (size < 0) {
        return -1;
    }
    if (stream.isSequential()) {
        return size;
    }
    // Example: size 100 at position 950 of a 1000-byte device leaves 50, so -1 hashes those 50 to
    // the end; a sequential device cannot tell what remains, so its count is kept and a short read
    // ends the loop.
    return stream.size() - stream.pos() >= size ? size : -1;
}
} // namespace

QByteArray StreamMd5Bytes(QIODevice& stream, qint64 startPos, qint64 size)
{
    if (startPos >= 0 && !stream.seek(startPos)) {
        readFailed(stream);
    }
    qint64 left = rangeLength(stream, size);
    const TCryptoApi& crypto = Crypto();
    TDigestContext context(crypto.MdContextNew(), crypto.MdContextFree);
    // A null context gives 0 here, so DigestInit is never called with it.
    check(context ? crypto.DigestInit(context.get(), crypto.Md5(), nullptr) : 0);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (left != 0) {
        // Example: left 70000 reads 65536 and then 4464; in to-end mode every read asks for a
        // whole chunk.
        const qint64 wanted = left < 0 ? chunk.size() : std::min<qint64>(left, chunk.size());
        const qint64 got = stream.read(chunk.data(), wanted);
        if (got < 0) {
            readFailed(stream);
        }
        // The data ended before left reached zero; the digest covers only what was read.
        if (got == 0) {
            break;
        }
        check(crypto.DigestUpdate(context.get(), chunk.constData(), static_cast<size_t>(got)));
        // In to-end mode left stays -1, so only a zero-byte read stops the loop.
        left = left < 0 ? left : left - got;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    check(crypto.DigestFinal(context.get(), digest, &length));
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
}

QString StreamMd5Id(QIODevice& stream, qint64 startPos, qint64 size)
{
    return BytesToHex(StreamMd5Bytes(stream, startPos, size));
}

QString BytesMd5Id(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const TCryptoApi& crypto = Crypto();
    // One call digests the whole array, with no context to manage.
    check(crypto.Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, crypto.Md5(), nullptr));
    return BytesToHex(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)));
}
