/*
 * Writes the values that the XML store keeps as text and reads them back. The integer readers
 * share parseInteger, which trims, takes a sign and a base and hands the digits to parseMagnitude
 * with a limit set by sign and base; the float and currency readers first pass the text through
 * withPointSeparator, so the rest sees only "." as the decimal point. Readers refuse rather than
 * truncate: a stray character or an overflow gives false or EConvertError.
 */
#include "XmlValueText.h"

#include <cmath>
#include <limits>

#include "Errors.h"
#include "HexText.h"

namespace
{
bool isDecimalDigits(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

// Digits of the given base only, their value at most limit.
bool parseMagnitude(QStringView digits, int base, std::uint64_t limit, std::uint64_t& magnitude)
{
    // Empty digits fail, so a lone sign, "$" or "0x" is no number.
    if (digits.isEmpty())
        return false;
    magnitude = 0;
    for (QChar c : digits) {
        const int digit = HexDigitValue(c);
        // The bound is tested before multiplying, so nothing overflows: magnitude * base + digit
        // stays within limit exactly when magnitude <= (limit - digit) / base. With the limit
        // 4294967295, 429496729 followed by 5 passes and gives the limit; followed by 6 it fails.
        if (digit < 0 || digit >= base || magnitude > (limit - static_cast<std::uint64_t>(digit)) / base)
            return false;
        magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Sign, then decimal digits or hexadecimal ones after "$" or "0x". Hexadecimal fills the whole width of the
// type (hexLimit), as the classic readers do: $FFFFFFFF is -1 for a 32-bit integer.
bool parseInteger(const QString& text, std::uint64_t positiveLimit, std::uint64_t negativeLimit, std::uint64_t hexLimit,
                  bool& negative, std::uint64_t& magnitude, bool& hex)
{
    // Blanks are allowed only around the whole text, so "- 5" and "--5" fail; a sign may precede
    // hexadecimal too, as in "-$10".
    QStringView rest = QStringView(text).trimmed();
    negative = rest.startsWith(QLatin1Char('-'));
    if (negative || rest.startsWith(QLatin1Char('+')))
        rest = rest.mid(1);
    hex = rest.startsWith(QLatin1Char('$')) || rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    if (hex)
        return parseMagnitude(rest.mid(rest.startsWith(QLatin1Char('$')) ? 1 : 2), 16, hexLimit, magnitude);
    // Decimal takes the limit of its sign, so the negative limit can allow one more, as Int64's
    // -9223372036854775808 needs.
    return parseMagnitude(rest, 10, negative ? negativeLimit : positiveLimit, magnitude);
}

// Accepts a sign, digits with at most one "." among them, and an exponent with its own sign and at
// least one digit, and nothing else, blanks included: "5.", ".5" and "1E-7" pass, "." and "1e+"
// fail.
bool isFloatShape(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && HexDigitValue(text[i]) >= 0 && HexDigitValue(text[i]) < 10; ++i)
        ++digits;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        for (++i; i < text.size() && HexDigitValue(text[i]) >= 0 && HexDigitValue(text[i]) < 10; ++i)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && HexDigitValue(text[i]) >= 0 && HexDigitValue(text[i]) < 10)
            ++i;
        if (i == start)
            return false;
    }
    return i == text.size();
}

// The text with the regional decimal separator made a ".", or empty when it holds a "." of another meaning.
QString withPointSeparator(const QString& text, const TFormatSettings& settings)
{
    const QString trimmed = text.trimmed();
    if (settings.DecimalSeparator == QLatin1String("."))
        return trimmed;
    // Example with ",": "3,25" becomes "3.25", while "1.234,5" gives the empty text, which both
    // callers refuse.
    if (trimmed.contains(QLatin1Char('.')))
        return QString();
    return QString(trimmed).replace(settings.DecimalSeparator, QStringLiteral("."));
}
} // namespace

QString EscapeXmlString(const QString& value)
{
    // The "&" goes first, so the entities added after it are not escaped again: "<" becomes
    // "&lt;", not "&amp;lt;".
    return QString(value)
        .replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString UnescapeXmlString(const QString& text)
{
    // Here "&amp;" is undone last, so "&amp;lt;" gives the text "&lt;" and not "<".
    return QString(text)
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive)
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive)
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive)
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
}

bool TryTextToInt64(const QString& text, std::int64_t& value)
{
    bool negative = false;
    bool hex = false;
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int64_t>::max();
    // The negative limit is 2^63 and the hexadecimal limit the whole unsigned range, so
    // "$FFFFFFFFFFFFFFFF" reads as -1 and "-9223372036854775808" as the Int64 minimum.
    if (!parseInteger(text, maxPositive, maxPositive + 1, std::numeric_limits<std::uint64_t>::max(), negative,
                      magnitude, hex))
        return false;
    // Two's complement by hand: the magnitude may be 2^63, and hexadecimal may set the sign bit.
    value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

bool TryTextToCardinal(const QString& text, std::uint32_t& value)
{
    bool negative = false;
    bool hex = false;
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint32_t>::max();
    // The negative limit 0 lets only "-0" through the decimal reader; the second test refuses a
    // signed hexadecimal other than zero, such as "-$1", which its full-width limit would take.
    if (!parseInteger(text, max, 0, max, negative, magnitude, hex) || (negative && magnitude != 0))
        return false;
    value = static_cast<std::uint32_t>(magnitude);
    return true;
}

QString FloatToText(double value, const TFormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // With 'g', an exponent appears below 1e-4 or from 1e15 on: 0.1 gives "0.1", 1e20 gives
    // "1e+20", which is reworked below.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1e+20" as "1E20", "1e-07" as "1E-7".
        QString exponent = text.mid(e + 1);
        const bool negativeExponent = exponent.startsWith(QLatin1Char('-'));
        // The sign character, "+" or "-", is dropped before the zeros; only a minus is put back.
        exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QStringLiteral("E") + (negativeExponent ? QStringLiteral("-") : QString()) + exponent;
    }
    return text.replace(QLatin1Char('.'), settings.DecimalSeparator);
}

bool TryTextToFloat(const QString& text, double& value, const TFormatSettings& settings)
{
    const QString trimmed = text.trimmed();
    for (const auto& [name, special] : {std::pair{"INF", std::numeric_limits<double>::infinity()},
                                        std::pair{"-INF", -std::numeric_limits<double>::infinity()},
                                        std::pair{"NAN", std::numeric_limits<double>::quiet_NaN()}}) {
        if (trimmed.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            value = special;
            return true;
        }
    }
    const QString plain = withPointSeparator(text, settings);
    if (!isFloatShape(plain))
        return false;
    bool ok = false;
    const double parsed = plain.toDouble(&ok);
    // Overflow to infinity is no number the text meant.
    if (!ok || std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

QString CurrencyToText(TCurrency value, const TFormatSettings& settings)
{
    // The sign is taken apart and the magnitude made in unsigned arithmetic, which holds 2^63 for
    // the Int64 minimum and keeps the sign of values between -1 and 0: Scaled -5 gives "-0.0005",
    // and -12500 gives "-1.25".
    const bool negative = value.Scaled < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value.Scaled) : static_cast<std::uint64_t>(value.Scaled);
    QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000);
    QString decimals = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return decimals.isEmpty() ? text : text + settings.DecimalSeparator + decimals;
}

TCurrency TextToCurrency(const QString& text, const TFormatSettings& settings)
{
    const QString plain = withPointSeparator(text, settings);
    QStringView rest(plain);
    // The text is split at its first "."; a second one stays in the fraction and fails the digit
    // test, as does a blank after the sign.
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative || rest.startsWith(QLatin1Char('+')))
        rest = rest.mid(1);
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? rest : rest.left(point);
    const QStringView fraction = point < 0 ? QStringView() : rest.mid(point + 1);
    // Fifteen integer digits at most, so that the scaled value cannot overflow before the range check.
    if ((whole.isEmpty() && fraction.isEmpty()) || !isDecimalDigits(whole) || !isDecimalDigits(fraction) ||
        whole.size() > 15)
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(text));
    std::uint64_t scaled = 0;
    // Example: "12.34567" scales as 12, then 1234, 12345 and 123456 from the first four decimals;
    // the fifth, 7, rounds it to 123457, that is 12.3457.
    for (QChar c : whole)
        scaled = scaled * 10 + (c.unicode() - '0');
    for (qsizetype i = 0; i < 4; ++i)
        scaled = scaled * 10 + (i < fraction.size() ? fraction[i].unicode() - '0' : 0);
    if (fraction.size() > 4 && fraction[4].unicode() >= '5')
        ++scaled;
    // A negative value may reach 2^63, the Int64 minimum's magnitude.
    if (scaled > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0))
        throw EConvertError(QStringLiteral("'%1' is out of the currency range").arg(text));
    return TCurrency{static_cast<std::int64_t>(negative ? 0 - scaled : scaled)};
}

QString BoolToText(bool value)
{
    // True is written as "-1"; TextToBool reads any number other than zero as True.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TextToBool(const QString& text, const TFormatSettings& settings)
{
    double number = 0;
    // Numbers come first, in the regional format: "-1", "1" and "0.5" are True, "0" is False.
    // "NAN" parses but then matches neither word and raises.
    if (TryTextToFloat(text, number, settings) && !std::isnan(number))
        return number != 0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QString WindowStateToText(TWindowState value)
{
    switch (value) {
    case wsMinimized:
        return QStringLiteral("wsMinimized");
    case wsMaximized:
        return QStringLiteral("wsMaximized");
    case wsNormal:
        break;
    }
    return QStringLiteral("wsNormal");
}

bool TryTextToWindowState(const QString& text, TWindowState& value)
{
    // Reading compares with the writer's own texts, so both stay in step; the letter case is free.
    for (TWindowState state : {wsNormal, wsMinimized, wsMaximized}) {
        if (text.compare(WindowStateToText(state), Qt::CaseInsensitive) == 0) {
            value = state;
            return true;
        }
    }
    return false;
}

QString ExpandEnvironmentStrings(const QString& text)
{
    QString result;
    qsizetype pos = 0;
    for (;;) {
        // Example with HOME set: in "100% of %HOME%", the pair around " of " names no set
        // variable, so "100% of " stays and the scan resumes at the second "%", which then opens
        // "%HOME%".
        const qsizetype open = text.indexOf(QLatin1Char('%'), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            return result + text.mid(pos);
        const QString name = text.mid(open + 1, close - open - 1);
        const QByteArray encodedName = name.toLocal8Bit();
        if (!name.isEmpty() && !encodedName.contains('=') && qEnvironmentVariableIsSet(encodedName.constData())) {
            // The value is never scanned again, because pos moves past the reference in the source
            // text, so a "%" inside the value stays.
            result += text.mid(pos, open - pos) + qEnvironmentVariable(encodedName.constData());
            pos = close + 1;
        } else {
            // Not a variable: its opening "%" stays, and the closing one may open the next reference.
            result += text.mid(pos, close - pos);
            pos = close;
        }
    }
}
