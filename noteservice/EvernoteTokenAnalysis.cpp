/*
 * Splits an authentication token into ":"-separated key=value items and reads the hexadecimal "C"
 * and "E" items as millisecond counts for the time accessors. Each accessor parses its item again
 * on every call.
 */
#include "EvernoteTokenAnalysis.h"

#include <optional>

#include "EdamTime.h"
#include "HexText.h"

namespace
{
// A hexadecimal number without prefix or sign, read into 64 bits as two's complement (so sixteen digits may
// give a negative number); nothing when the text is not such a number or does not fit.
std::optional<std::int64_t> ParseHex64(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const int digit = HexDigitValue(c);
        // The top four bits must be clear before another digit is shifted in, or the value would
        // not fit. Leading zeros therefore pass beyond sixteen digits, but any value needing more
        // than 64 bits is refused.
        if (digit < 0 || (value >> 60) != 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    // Read as two's complement, "FFFFFFFFFFFFFFFF" becomes -1 and "8000000000000000" becomes the
    // lowest int64 value.
    return static_cast<std::int64_t>(value);
}
} // namespace

TEvernoteTokenAnalysis::TEvernoteTokenAnalysis(const QString& AToken) : FRawToken(AToken)
{
    FDataList.Delimiter = QLatin1Char(':');
    FDataList.StrictDelimiter = true;
    FDataList.SetDelimitedText(FRawToken);
}

QString TEvernoteTokenAnalysis::GetItem(const QString& AKey) const
{
    return FDataList.Values(AKey);
}

std::int64_t TEvernoteTokenAnalysis::ItemMilliseconds(const QString& AKey) const
{
    // A missing item and a malformed one both give 0 here. HasCreateTime and HasExpirationTime are
    // what tell them apart from a real 0.
    return ParseHex64(GetItem(AKey)).value_or(0);
}

TDateTime TEvernoteTokenAnalysis::CreateTime() const
{
    return EdamTimeToLocalDateTime(ItemMilliseconds(QStringLiteral("C")));
}

TDateTime TEvernoteTokenAnalysis::ExpirationTime() const
{
    return EdamTimeToLocalDateTime(ItemMilliseconds(QStringLiteral("E")));
}

TDateTime TEvernoteTokenAnalysis::CreateUTC() const
{
    return EdamTimeToUtcDateTime(ItemMilliseconds(QStringLiteral("C")));
}

TDateTime TEvernoteTokenAnalysis::ExpirationUTC() const
{
    return EdamTimeToUtcDateTime(ItemMilliseconds(QStringLiteral("E")));
}

bool TEvernoteTokenAnalysis::HasCreateTime() const
{
    return ParseHex64(GetItem(QStringLiteral("C"))).has_value();
}

bool TEvernoteTokenAnalysis::HasExpirationTime() const
{
    return ParseHex64(GetItem(QStringLiteral("E"))).has_value();
}
