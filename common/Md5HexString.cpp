/*
 * Computes the MD5 digest of a text's UTF-8 bytes through the crypto library and returns it as
 * hexadecimal text.
 */
#include "Md5HexString.h"

#include "CryptoLibrary.h"
#include "Errors.h"
#include "HexText.h"

namespace
{
QByteArray md5Bytes(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const TCryptoApi& crypto = Crypto();
    // Any result other than 1 throws ECryptError, so no empty or partial digest is returned.
    if (crypto.Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, crypto.Md5(), nullptr) !=
        1) {
        throw ECryptError(QStringLiteral("MD5 digest failed"));
    }
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
}
} // namespace

QString Md5HexString(const QString& text)
{
    return BytesToHex(md5Bytes(text.toUtf8()));
}
