#pragma once

#include <QByteArray>
#include <QString>

// How texts become bytes inside TOstrelWinCrypt.
enum class TBinaryStringEncoding
{
    Utf8,
    Utf16LE,
    Utf16BE
};

// Password-based encryption of texts with AES in CBC mode and PKCS #7 padding. An encrypted text is
// hexadecimal digits only: the salt's bytes (SaltLength × 2 digits), then the ciphertext's (32 digits per
// 16-byte block). The key is the text Md5HexString(salt + password), its 32 characters' bytes making an
// AES-256 key. There is no integrity code: a wrong password shows only through the padding or the text.
class TOstrelWinCrypt
{
public:
    // Raises ECryptError when the cipher is not available.
    TOstrelWinCrypt();

    // Governs every conversion between text and bytes (plain text, salt, key text); the layout above holds
    // for Utf8, where each salt character is one byte.
    TBinaryStringEncoding StringEncoding = TBinaryStringEncoding::Utf8;
    // Salt characters; writer and reader must agree.
    int SaltLength = 16;

    QString AlgorithmName() const;

    // The encrypted text of sourceSrc under passwd, with a new random salt; the empty text stays empty.
    QString EncryptString(const QString& sourceSrc, const QString& passwd) const;
    // True with the plain text in varStr; an empty or blank text gives True and the empty text. False when
    // decryption fails (wrong password, damaged text), varStr then unchanged. Raises EConvertError when the
    // text is not hexadecimal or its salt is no text.
    bool DecryptString(const QString& encryptStr, const QString& passwd, QString& varStr) const;

    // The ciphertext of bytes under a 16-, 24- or 32-byte key. iv is the 16-byte initialisation vector;
    // empty means the zero vector, which is handed back in it.
    QByteArray Encrypt(const QByteArray& msgBuf, const QByteArray& key, QByteArray& iv) const;
    // The plain bytes; iv empty means the zero vector. Raises ECryptError on a bad key, vector, length or
    // padding.
    QByteArray Decrypt(const QByteArray& encryptMsgBuf, const QByteArray& key, const QByteArray& iv = {}) const;

private:
    QByteArray TextToBuffer(const QString& text) const;
    QString BufferToText(const QByteArray& bytes) const;
    QByteArray CreateKeyFromText(const QString& text) const;
    QString NewSalt() const;
};
