/*
 * Converts bytes to uppercase two-digit hex separated by commas, with a CRLF after every sixteenth
 * comma, and converts such text back. The reader drops CRLFs and spaces, splits on commas, trims
 * the remaining control characters and keeps the low byte of each piece, so it accepts looser text
 * than the writer produces.
 */
#include "XmlValueText.h"

#include "Errors.h"
#include "HexText.h"

namespace
{
constexpr int BytesPerLine = 16;

// Trims what the byte-array reader does not count: blanks and every control character.
QStringView trimControls(QStringView piece)
{
    while (!piece.isEmpty() && piece.front().unicode() <= ' ')
        piece = piece.mid(1);
    while (!piece.isEmpty() && piece.back().unicode() <= ' ')
        piece.chop(1);
    return piece;
}

// The low 8 bits of a hexadecimal number of any length.
char lowByteOf(QStringView piece)
{
    unsigned value = 0;
    for (QChar c : piece) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal byte").arg(piece.toString()));
        // The mask keeps only the last two digits, so long pieces cannot overflow: "1FF" gives
        // 0xFF.
        value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFu;
    }
    return static_cast<char>(value);
}
} // namespace

QString BinaryToText(const QByteArray& buffer)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    // Reserves three characters per byte plus two per line break; the last byte has no comma, so
    // this is at least enough.
    text.reserve(buffer.size() * 3 + buffer.size() / BytesPerLine * 2);
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const auto byte = static_cast<unsigned char>(buffer[i]);
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 0x0F]);
        // No comma follows the last byte; e.g. 17 bytes give sixteen bytes with commas, "\r\n",
        // then the seventeenth.
        if (i + 1 < buffer.size()) {
            text += QLatin1Char(',');
            if ((i + 1) % BytesPerLine == 0)
                text += QStringLiteral("\r\n");
        }
    }
    return text;
}

QByteArray TextToBinary(const QString& text)
{
    const QString joined = QString(text).remove(QStringLiteral("\r\n")).remove(QLatin1Char(' '));
    QByteArray buffer;
    for (QStringView piece : QStringView(joined).tokenize(QLatin1Char(','))) {
        piece = trimControls(piece);
        // Empty pieces, as from ",," or a trailing comma, are skipped instead of raising.
        if (!piece.isEmpty())
            buffer.append(lowByteOf(piece));
    }
    return buffer;
}
