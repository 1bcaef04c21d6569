/*
 * Encrypts and decrypts texts under a password with AES in CBC mode, through the cipher library
 * that Crypto() returns. EncryptString draws a random salt and takes the key text
 * Md5HexString(salt + password). It turns that text into key bytes by StringEncoding, encrypts
 * with the zero vector, and writes the salt and the ciphertext as hex. DecryptString splits the
 * hex after SaltLength × 2 digits, rebuilds the same key and decrypts. runCipher makes the library
 * calls, and TKeyBytes wipes key bytes when they go out of scope.
 */
#include "OstrelWinCrypt.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <memory>

#include "CryptoLibrary.h"
#include "Errors.h"
#include "HexText.h"
#include "Md5HexString.h"
#include "StringRoutines.h"

namespace
{
// AES block size in bytes; also the only length a vector may have.
constexpr int BlockLength = 16;

using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(TCryptoApi::CipherContextFree)>;

// Key bytes that are wiped when they go.
class TKeyBytes
{
public:
    // Detaching gives this object its own buffer, so the wipe in the destructor clears these bytes
    // and not a buffer still shared with the caller's QByteArray.
    explicit TKeyBytes(QByteArray bytes) : FBytes(std::move(bytes)) { FBytes.detach(); }
    ~TKeyBytes() { ::explicit_bzero(FBytes.data(), static_cast<size_t>(FBytes.size())); }
    TKeyBytes(const TKeyBytes&) = delete;
    TKeyBytes& operator=(const TKeyBytes&) = delete;
    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// With Utf8, the 32-character MD5 hex text gives 32 bytes and so AES-256. With UTF-16 the same
// text gives 64 bytes, which raises here.
const EVP_CIPHER* cipherForKey(const QByteArray& key)
{
    switch (key.size()) {
    case 16:
        return Crypto().Aes128Cbc();
    case 24:
        return Crypto().Aes192Cbc();
    case 32:
        return Crypto().Aes256Cbc();
    default:
        throw ECryptError(QStringLiteral("The key length does not fit AES"));
    }
}

// An empty vector becomes 16 zero bytes; any length other than 0 or 16 raises.
QByteArray vectorOrZero(const QByteArray& iv)
{
    if (iv.isEmpty()) {
        return QByteArray(BlockLength, '\0');
    }
    if (iv.size() != BlockLength) {
        throw ECryptError(QStringLiteral("The initialisation vector must be one block long"));
    }
    return iv;
}

// The library reports success as 1; any other result raises ECryptError naming the operation, such
// as "AES decryption failed".
void check(int ok, const char* what)
{
    if (ok != 1) {
        throw ECryptError(QStringLiteral("AES ") + QLatin1String(what) + QStringLiteral(" failed"));
    }
}

// The context is freed by the unique_ptr on every path, including the throws from check.
QByteArray runCipher(bool encrypt, const QByteArray& input, const QByteArray& key, const QByteArray& iv)
{
    const TCryptoApi& crypto = Crypto();
    TCipherContext context(crypto.CipherContextNew(), crypto.CipherContextFree);
    const char* what = encrypt ? "encryption" : "decryption";
    check(context ? 1 : 0, what);
    check(crypto.CipherInit(context.get(), cipherForKey(key), nullptr,
                            reinterpret_cast<const unsigned char*>(key.constData()),
                            reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0),
          what);
    // Padding can add up to one block. For example, 20 input bytes encrypt to 32, in a 36-byte
    // buffer that is then cut to written + last.
    QByteArray output(input.size() + BlockLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    check(crypto.CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                              static_cast<int>(input.size())),
          what);
    // On decryption this checks the padding, so a wrong key or damaged text usually fails here.
    check(crypto.CipherFinal(context.get(), out + written, &last), what);
    output.truncate(written + last);
    return output;
}

// The 62 letters and digits that salts are made of.
const char SaltAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Must equal the number of characters in SaltAlphabet.
constexpr int SaltAlphabetSize = 62;
} // namespace

TOstrelWinCrypt::TOstrelWinCrypt()
{
    if (!Crypto().Aes256Cbc()) {
        throw ECryptError(QStringLiteral("AES-256-CBC is not available"));
    }
}

QString TOstrelWinCrypt::AlgorithmName() const
{
    return QStringLiteral("AES_CBC_PKCS7");
}

QString TOstrelWinCrypt::EncryptString(const QString& sourceSrc, const QString& passwd) const
{
    // No salt is made for the empty text, so its encrypted form is empty as well, which
    // DecryptString turns back into the empty text.
    if (sourceSrc.isEmpty()) {
        return QString();
    }
    const QString salt = NewSalt();
    const TKeyBytes key(CreateKeyFromText(Md5HexString(salt + passwd)));
    QByteArray iv;
    const QByteArray cipherText = Encrypt(TextToBuffer(sourceSrc), key.Bytes(), iv);
    // With Utf8 each salt character is one byte, so the salt takes exactly SaltLength × 2 hex
    // digits.
    return BytesToHex(TextToBuffer(salt)) + BytesToHex(cipherText);
}

bool TOstrelWinCrypt::DecryptString(const QString& encryptStr, const QString& passwd, QString& varStr) const
{
    if (IsEmptyString(encryptStr, true)) {
        varStr.clear();
        return true;
    }
    // With SaltLength 16, the first 32 digits are the salt and the remaining digits are the
    // ciphertext.
    const qsizetype saltDigits = static_cast<qsizetype>(SaltLength) * 2;
    const QString salt = BufferToText(HexToBytes(QStringView(encryptStr).left(saltDigits)));
    const QByteArray cipherText = HexToBytes(QStringView(encryptStr).mid(saltDigits));
    const TKeyBytes key(CreateKeyFromText(Md5HexString(salt + passwd)));
    // Only ETemprilError from decrypting or decoding turns into false; an error in the salt's
    // conversion above propagates.
    try {
        varStr = BufferToText(Decrypt(cipherText, key.Bytes()));
        return true;
    } catch (const ETemprilError&) {
        return false;
    }
}

QByteArray TOstrelWinCrypt::Encrypt(const QByteArray& msgBuf, const QByteArray& key, QByteArray& iv) const
{
    // One vector for writer and reader: the zero vector, as the encrypted text carries none. That is sound
    // here because no key is used twice: every text has a random salt, and the key is derived from it.
    iv = vectorOrZero(iv);
    return runCipher(true, msgBuf, key, iv);
}

QByteArray TOstrelWinCrypt::Decrypt(const QByteArray& encryptMsgBuf, const QByteArray& key, const QByteArray& iv) const
{
    return runCipher(false, encryptMsgBuf, key, vectorOrZero(iv));
}

QByteArray TOstrelWinCrypt::TextToBuffer(const QString& text) const
{
    switch (StringEncoding) {
    case TBinaryStringEncoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case TBinaryStringEncoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE).encode(text);
    case TBinaryStringEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

QString TOstrelWinCrypt::BufferToText(const QByteArray& bytes) const
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (StringEncoding == TBinaryStringEncoding::Utf16LE) {
        encoding = QStringConverter::Utf16LE;
    } else if (StringEncoding == TBinaryStringEncoding::Utf16BE) {
        encoding = QStringConverter::Utf16BE;
    }
    // A leading U+FEFF is part of the text that was encrypted, not a byte-order mark to drop.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw EConvertError(QStringLiteral("The bytes are no text in the expected encoding"));
    }
    return text;
}

QByteArray TOstrelWinCrypt::CreateKeyFromText(const QString& text) const
{
    QByteArray key = TextToBuffer(text);
    // Called only for its check, so a key text of unfitting byte length raises before any cipher
    // runs.
    cipherForKey(key);
    return key;
}

QString TOstrelWinCrypt::NewSalt() const
{
    // Drawn from the cryptographic source; bytes of 248 and above are passed over so that each of the 62
    // characters is equally likely.
    QString salt;
    unsigned char byte = 0;
    while (salt.size() < SaltLength) {
        if (Crypto().RandomBytes(&byte, 1) != 1) {
            throw ECryptError(QStringLiteral("No random bytes available"));
        }
        // 248 is 4 × 62, so each character is reached by exactly 4 accepted byte values. For
        // example, byte 70 gives index 8, while byte 250 is dropped and another is drawn.
        if (byte < 248) {
            salt += QLatin1Char(SaltAlphabet[byte % SaltAlphabetSize]);
        }
    }
    return salt;
}
