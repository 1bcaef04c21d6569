// Decryption of a stored text: any text under any password either decrypts, is refused (false) or raises the
// conversion error its contract names. Half the inputs are real ciphertexts of arbitrary bytes, so that the
// text decoding behind the cipher is reached too.
#include "Errors.h"
#include "FuzzSupport.h"
#include "HexText.h"
#include "Md5HexString.h"
#include "OstrelWinCrypt.h"

namespace
{
constexpr TBinaryStringEncoding Encodings[] = {TBinaryStringEncoding::Utf8, TBinaryStringEncoding::Utf16LE,
                                               TBinaryStringEncoding::Utf16BE};

// The encrypted text of the plain bytes under the salt and password, laid out as the writer lays it out in
// UTF-8: salt bytes, then ciphertext, under the key text Md5HexString(salt + password).
QString EncryptedText(const TOstrelWinCrypt& crypt, const QString& salt, const QString& password,
                      const std::string& plain)
{
    QByteArray iv;
    const QByteArray cipherText = crypt.Encrypt(QByteArray(plain.data(), static_cast<qsizetype>(plain.size())),
                                                Md5HexString(salt + password).toUtf8(), iv);
    return BytesToHex(salt.toUtf8()) + BytesToHex(cipherText);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    TOstrelWinCrypt crypt;
    const bool madeByWriter = input.ConsumeBool();
    crypt.StringEncoding = madeByWriter ? TBinaryStringEncoding::Utf8 : input.PickValueInArray(Encodings);
    const QString password = ConsumeFuzzText(input, 64);
    QString encrypted;
    if (madeByWriter) {
        std::string salt = input.ConsumeBytesAsString(static_cast<size_t>(crypt.SaltLength));
        salt.resize(static_cast<size_t>(crypt.SaltLength), 'a');
        for (char& c : salt) {
            c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
        }
        encrypted = EncryptedText(crypt, QString::fromLatin1(salt), password, input.ConsumeRemainingBytesAsString());
    } else {
        encrypted = ConsumeFuzzText(input, size);
    }
    QString plain = QStringLiteral("unchanged");
    try {
        if (!crypt.DecryptString(encrypted, password, plain)) {
            FuzzCheck(plain == QStringLiteral("unchanged"), "a failed decryption leaves the result alone");
        }
    } catch (const EConvertError&) {
        // Not hexadecimal, or a salt that is no text.
    } catch (const ECryptError&) {
        // In UTF-16 the key text is 64 bytes, which AES refuses; the tool itself keeps UTF-8.
        FuzzCheck(crypt.StringEncoding != TBinaryStringEncoding::Utf8, "a UTF-8 key always fits AES");
    }
    return 0;
}
