/*
 * Converts between bytes and hexadecimal text; HexToBytes checks each pair of digits with
 * digitValue and raises at the first bad one.
 */
#include "HexText.h"

#include "Errors.h"

namespace
{
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    // Any other character, non-ASCII included, gives -1.
    return -1;
}
} // namespace

QString BytesToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray HexToBytes(QStringView text)
{
    if (text.size() % 2 != 0) {
        throw EConvertError(QStringLiteral("The hexadecimal text has an odd number of digits"));
    }
    // E.g. "0aFf" has 4 characters, so it gives 2 bytes: 0x0a and 0xff (15*16+15 = 255).
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = digitValue(text[2 * i]);
        const int low = digitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            throw EConvertError(QStringLiteral("The text is not hexadecimal"));
        }
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}
