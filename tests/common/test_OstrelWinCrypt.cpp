/*
 * Tests the hexadecimal helpers, Md5HexString and TOstrelWinCrypt. The text that EncryptString
 * produces is lowercase hexadecimal: 32 characters of a 16-byte alphanumeric salt, then the
 * ciphertext in 16-byte blocks. DecryptString takes that text with the same password and reports
 * failures in two ways. It returns false for well-formed text that does not decrypt, leaving the
 * output untouched, and raises EConvertError for text that is not hexadecimal or whose salt is not
 * text. The raw Encrypt and Decrypt raise ECryptError on bad key, vector or block sizes.
 */
#include "Errors.h"
#include "Ostrel64.WinCrypt.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{
const QString Password = QStringLiteral("p@ss");

// The * also accepts the empty string, which is what the empty plain text encrypts to.
bool isLowerHex(const QString& text)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]*$")).match(text).hasMatch();
}
} // namespace

TEST(Md5HexString, DigestOfTheUtf8Bytes)
{
    // Digests are lowercase hexadecimal of the UTF-8 bytes, and the non-Latin case shows the text
    // is encoded as UTF-8 first.
    EXPECT_EQ(Md5HexString(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Md5HexString(QStringLiteral("The quick brown fox jumps over the lazy dog")),
              QStringLiteral("9e107d9d372bb6826bd81d3542a419d6"));
    EXPECT_EQ(Md5HexString(QStringLiteral("日本")), QStringLiteral("4dbed2e657457884e67137d3514119b3"));
}

TEST(HexText, OddLengthAndNonHexRaise)
{
    // Both cases are read, but the output is always lowercase.
    EXPECT_EQ(HexToBytes(u"00fFAa"), QByteArray("\x00\xff\xaa", 3));
    EXPECT_EQ(BytesToHex(QByteArray("\x00\xff\xaa", 3)), QStringLiteral("00ffaa"));
    // An odd length, a non-hex letter, a blank, a sign and fullwidth digits all raise, so only
    // ASCII hexadecimal digits are read.
    for (const char16_t* bad : {u"abc", u"0g", u"0 ", u"-1", u"\uff10\uff10"}) {
        EXPECT_THROW(HexToBytes(bad), EConvertError);
    }
}

TEST(OstrelWinCrypt, EncryptedTextLengthsFollowTheBlocks)
{
    struct Case
    {
        QString plain;
        int length;
    };
    // Length is 32 for the salt plus 32 per 16-byte block, and padding always adds bytes. So 15
    // bytes give one block (64) and 16 give two (96). Empty plain text gives empty text, not a
    // salt alone.
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral(" "), 64},
        {QStringLiteral("a"), 64},
        {QString(15, QLatin1Char('x')), 64},
        {QString(16, QLatin1Char('x')), 96},
        {QStringLiteral("日本語です"), 64},   // 15 UTF-8 bytes
        {QStringLiteral("日本語ですね"), 96}, // 18 UTF-8 bytes
    };
    const TOstrelWinCrypt crypt;
    for (const Case& c : cases) {
        const QString encrypted = crypt.EncryptString(c.plain, Password);
        EXPECT_EQ(encrypted.size(), c.length) << c.plain.toStdString();
        EXPECT_TRUE(isLowerHex(encrypted));
    }
    EXPECT_EQ(crypt.EncryptString(QString(), QString()), QString());
}

TEST(OstrelWinCrypt, TextsComeBackUnchanged)
{
    const TOstrelWinCrypt crypt;
    // Leading U+FEFF marks, a no-break space and control characters must all survive the round
    // trip, so none of them is stripped.
    for (const QString& plain :
         {QStringLiteral("edam_userId=123&oauth_token=S=s1:U=7b"), QStringLiteral("日本語のテキスト"),
          QStringLiteral(" "), QString(1000, QLatin1Char('z')), QStringLiteral("\uFEFFstarts with a mark"),
          QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF\uFEFFtwo"), QStringLiteral("\u00A0"),
          QStringLiteral("\x01\x02")}) {
        for (const QString& password : {QString(), Password, QStringLiteral("パスワード")}) {
            // Preset so that a result left unchanged by a failed decrypt cannot pass as the plain
            // text.
            QString back = QStringLiteral("before");
            EXPECT_TRUE(crypt.DecryptString(crypt.EncryptString(plain, password), password, back));
            EXPECT_EQ(back, plain);
        }
    }
}

TEST(OstrelWinCrypt, KnownTextOfTheLayout)
{
    // Salt "0123456789abcdef", password "pw", plain "hello": the key text is MD5 of "0123456789abcdefpw",
    // the vector is zero.
    const QString text = QStringLiteral("303132333435363738396162636465665c68170106ee34b6683a380bc253a713");
    QString plain;
    EXPECT_TRUE(TOstrelWinCrypt().DecryptString(text, QStringLiteral("pw"), plain));
    EXPECT_EQ(plain, QStringLiteral("hello"));
    // Uppercase hexadecimal decrypts as well.
    EXPECT_TRUE(TOstrelWinCrypt().DecryptString(text.toUpper(), QStringLiteral("pw"), plain));
}

TEST(OstrelWinCrypt, EveryEncryptionHasItsOwnSalt)
{
    const TOstrelWinCrypt crypt;
    const QString a = crypt.EncryptString(QStringLiteral("same"), Password);
    const QString b = crypt.EncryptString(QStringLiteral("same"), Password);
    // Both the salt and the ciphertext differ between two encryptions of the same text.
    EXPECT_NE(a.left(32), b.left(32));
    EXPECT_NE(a.mid(32), b.mid(32));
    // The first 32 characters decode to a salt of 16 ASCII letters and digits.
    const QString salt = QString::fromUtf8(HexToBytes(QStringView(a).left(32)));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{16}$")).match(salt).hasMatch()) << salt.toStdString();
}

TEST(OstrelWinCrypt, BlankTextsDecryptToTheEmptyText)
{
    const TOstrelWinCrypt crypt;
    // Everything up to U+0020 counts as blank, control characters included.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \r\n\t"),
                                 QStringLiteral("\x01\x02"), QStringLiteral("\x1f\x00 ")}) {
        QString out = QStringLiteral("old");
        EXPECT_TRUE(crypt.DecryptString(blank, Password, out));
        EXPECT_EQ(out, QString());
    }
}

TEST(OstrelWinCrypt, SpacesAboveTheControlRangeAreNoBlanks)
{
    // These are not trimmed, so they are read as hexadecimal, which they are not.
    const TOstrelWinCrypt crypt;
    for (const QString& text :
         {QStringLiteral("\u00A0\u00A0"), QStringLiteral("\u3000\u3000"), QStringLiteral(" \u2028\u2028 ")}) {
        QString out;
        EXPECT_THROW(crypt.DecryptString(text, Password, out), EConvertError) << text.toStdString();
    }
}

TEST(OstrelWinCrypt, AnotherPasswordGivesFalseAndNeverRaises)
{
    const TOstrelWinCrypt crypt;
    // Fifty texts, each with a fresh salt: every one must give false, raise nothing and leave out
    // untouched.
    for (int i = 0; i < 50; ++i) {
        const QString encrypted = crypt.EncryptString(QStringLiteral("secret text %1").arg(i), Password);
        QString out = QStringLiteral("unchanged");
        bool result = true;
        EXPECT_NO_THROW(result = crypt.DecryptString(encrypted, QStringLiteral("other"), out));
        EXPECT_FALSE(result);
        EXPECT_EQ(out, QStringLiteral("unchanged"));
    }
}

TEST(OstrelWinCrypt, DamagedTextsGiveFalseOrRaiseByKind)
{
    const TOstrelWinCrypt crypt;
    const QString good = crypt.EncryptString(QStringLiteral("text"), Password);
    QString out;
    // Well-formed hexadecimal that does not decrypt: False.
    EXPECT_FALSE(crypt.DecryptString(good.left(32), Password, out)); // no ciphertext
    EXPECT_FALSE(crypt.DecryptString(good.left(62), Password, out)); // no whole block
    EXPECT_FALSE(crypt.DecryptString(good.left(16), Password, out)); // short salt, nothing else
    // Not hexadecimal, or a salt that is no text: raised.
    QString nonHex = good;
    // Position 40 lies inside the ciphertext, after the 32 salt characters.
    nonHex[40] = QLatin1Char('g');
    EXPECT_THROW(crypt.DecryptString(nonHex, Password, out), EConvertError);
    // A trailing newline is not trimmed, because only a text that is blank as a whole counts as
    // blank.
    EXPECT_THROW(crypt.DecryptString(good + QLatin1Char('\n'), Password, out), EConvertError);
    // 63 characters is an odd length, so it raises.
    EXPECT_THROW(crypt.DecryptString(good.left(63), Password, out), EConvertError);
    EXPECT_THROW(crypt.DecryptString(QStringLiteral("abc"), Password, out), EConvertError);
    // Thirty-two 'f' characters decode to sixteen 0xFF bytes, which are not valid UTF-8, so the
    // salt is no text.
    EXPECT_THROW(crypt.DecryptString(QString(32, QLatin1Char('f')) + good.mid(32), Password, out), EConvertError);
}

TEST(OstrelWinCrypt, CipherOperationsUseTheZeroVectorUnlessGivenOne)
{
    const TOstrelWinCrypt crypt;
    const QByteArray key(32, 'k');
    // Passed empty and filled by Encrypt, which shows an empty vector becomes 16 zero bytes.
    QByteArray iv;
    const QByteArray cipher = crypt.Encrypt("sixteen bytes!!!", key, iv);
    EXPECT_EQ(iv, QByteArray(16, '\0'));
    // Sixteen bytes of plain text grow to two blocks with the padding.
    EXPECT_EQ(cipher.size(), 32);
    EXPECT_EQ(crypt.Decrypt(cipher, key), QByteArray("sixteen bytes!!!"));
    QByteArray otherIv(16, '\1');
    EXPECT_NE(crypt.Encrypt("sixteen bytes!!!", key, otherIv), cipher);
    // A 20-byte key, an 8-byte vector and 31 bytes of ciphertext each raise ECryptError.
    EXPECT_THROW(crypt.Decrypt(cipher, QByteArray(20, 'k')), ECryptError);
    EXPECT_THROW(crypt.Decrypt(cipher, key, QByteArray(8, '\0')), ECryptError);
    EXPECT_THROW(crypt.Decrypt(cipher.left(31), key), ECryptError);
    EXPECT_EQ(crypt.AlgorithmName(), QStringLiteral("AES_CBC_PKCS7"));
}
