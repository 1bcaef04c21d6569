/*
 * Writes TDateTime values as text by the format settings and reads them back. Dates are always
 * written with four-digit years, and a date-time drops its time at midnight. Reading tries the
 * written forms through ReadDateTimeByPattern first, then a looser date with an optional time,
 * then a time alone, then a serial number within the TDateTime range, and raises EConvertError
 * when nothing fits. The parsing helpers return std::nullopt instead of throwing, so each fallback
 * can be tried in turn.
 */
#include "XmlValueText.h"

#include <cmath>
#include <optional>

#include "DateTimePatternReader.h"
#include "Errors.h"

namespace
{
// The range of TDateTime: 0001-01-01 to the end of 9999-12-31.
constexpr double MinDateTime = -693593.0;
// The range check below uses <, so this bound itself is excluded.
constexpr double MaxDateTime = 2958466.0;

std::optional<int> wholeNumber(QStringView text)
{
    // At most nine digits, so value*10 never overflows int (999999999 fits); signs and other
    // characters give nothing.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The order of year, month and day in the short date format, as the letters 'y', 'm', 'd'.
QString dateOrder(const QString& format)
{
    QString order;
    for (QChar c : format.toLower()) {
        // The format is lowered and only each letter's first appearance counts: "dd/MM/yyyy" gives
        // "dmy".
        if ((c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d')) && !order.contains(c))
            order += c;
    }
    // Unless all three letters are found, for instance "MM/yyyy" giving "my", year-month-day is
    // assumed.
    return order.size() == 3 ? order : QStringLiteral("ymd");
}

std::optional<TDateTime> parseDate(QStringView text, const TFormatSettings& settings)
{
    const QList<QStringView> parts = text.split(settings.DateSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    const QString order = dateOrder(settings.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const std::optional<int> value = wholeNumber(parts[i]);
        if (!value)
            return std::nullopt;
        const QChar which = order[i];
        if (which == QLatin1Char('y'))
            year = parts[i].size() > 2 ? *value : ExpandTwoDigitYear(*value);
        else
            (which == QLatin1Char('m') ? month : day) = *value;
    }
    TDateTime result = 0;
    // TryEncodeDate rejects dates that do not exist, such as day 30 of month 2.
    return TryEncodeDate(year, month, day, result) ? std::optional<TDateTime>(result) : std::nullopt;
}

// Strips an AM or PM marker from the end; the hour offset to add, or nothing when there is no marker.
std::optional<int> takeHalfDay(QStringView& text, const TFormatSettings& settings)
{
    // The settings' markers are tried before English "AM" and "PM", empty ones are skipped, and
    // letter case is ignored.
    for (const auto& [marker, offset] : {std::pair{settings.TimeAMString, 0}, std::pair{settings.TimePMString, 12},
                                         std::pair{QStringLiteral("AM"), 0}, std::pair{QStringLiteral("PM"), 12}}) {
        if (!marker.isEmpty() && text.endsWith(marker, Qt::CaseInsensitive)) {
            // Example: "3:15 PM" leaves "3:15" and gives an offset of 12.
            text = text.chopped(marker.size()).trimmed();
            return offset;
        }
    }
    return std::nullopt;
}

std::optional<TDateTime> parseTime(QStringView text, const TFormatSettings& settings)
{
    const std::optional<int> halfDay = takeHalfDay(text, settings);
    const QList<QStringView> parts = text.split(settings.TimeSeparator);
    // A bare number is a serial date, not an hour.
    if (parts.size() > 3 || (parts.size() < 2 && !halfDay))
        return std::nullopt;
    int values[3] = {0, 0, 0};
    int msec = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QStringView part = parts[i];
        // Only the third part, the seconds, may carry a decimal fraction.
        const qsizetype point = i == 2 ? part.indexOf(settings.DecimalSeparator) : -1;
        if (point >= 0) {
            const QStringView fraction = part.mid(point + settings.DecimalSeparator.size()).left(3);
            const std::optional<int> ms = wholeNumber(fraction);
            if (!ms)
                return std::nullopt;
            // Scaled to milliseconds: ".5" is 500, ".25" is 250, ".125" is 125; left(3) has
            // already dropped any digits beyond three.
            msec = *ms * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
            part = part.left(point);
        }
        const std::optional<int> value = wholeNumber(part);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    if (halfDay) {
        if (values[0] < 1 || values[0] > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM becomes 12, and 1 PM becomes 13.
        values[0] = values[0] % 12 + *halfDay;
    }
    TDateTime result = 0;
    return TryEncodeTime(values[0], values[1], values[2], msec, result) ? std::optional<TDateTime>(result)
                                                                        : std::nullopt;
}

std::optional<TDateTime> parseDateAndTime(QStringView text, const TFormatSettings& settings)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return parseDate(text, settings);
    const std::optional<TDateTime> date = parseDate(text.left(blank), settings);
    // The time is parsed only after the date succeeds; a date followed by text that is not a time
    // fails as a whole.
    const std::optional<TDateTime> time = date ? parseTime(text.mid(blank + 1).trimmed(), settings) : std::nullopt;
    if (!time)
        return std::nullopt;
    return CombineDateTime(*date, *time);
}

// The format with every one- or two-digit year made four digits: a two-digit year names a different year in
// every century, and no rule of reading it back can tell 1900 from 2000.
QString withFourDigitYears(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        // A quoted literal is copied whole; an unclosed quote runs to the end of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(c, i + 1);
            end = close < 0 ? format.size() : close + 1;
        } else {
            // A run is one letter repeated in either case, so "yY" counts as a single two-letter
            // year.
            while (end < format.size() && format.at(end).toUpper() == c.toUpper())
                ++end;
        }
        // "y" or "yy" becomes "yyyy", while "yyyy" stays; "dd.MM.yy" gives "dd.MM.yyyy". A quoted
        // run starts with a quote, so it is never taken for a year.
        const bool shortYear = c.toUpper() == QLatin1Char('Y') && end - i <= 2;
        result += shortYear ? QStringLiteral("yyyy") : format.mid(i, end - i);
        i = end;
    }
    return result;
}

bool isMidnight(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    return parts.Hour == 0 && parts.Minute == 0 && parts.Second == 0 && parts.MSec == 0;
}
} // namespace

QString DateToText(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(withFourDigitYears(settings.ShortDateFormat), value, settings);
}

QString DateTimeToText(TDateTime value, const TFormatSettings& settings)
{
    const QString date = DateToText(value, settings);
    // At midnight only the date is written, which parseDate reads back without a time.
    return isMidnight(value) ? date : date + QLatin1Char(' ') + TimeToText(value, settings);
}

QString TimeToText(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

TDateTime TextToDateTime(const QString& text, const TFormatSettings& settings)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // As the writers write it first: the short date with the long time unless it is midnight ("c"), or the
    // long time ("tt"); then looser texts of numbers between the separators.
    for (const QString& pattern : {QStringLiteral("c"), QStringLiteral("tt")}) {
        if (const std::optional<TDateTime> value = ReadDateTimeByPattern(trimmed, pattern, settings))
            return *value;
    }
    if (const std::optional<TDateTime> value = parseDateAndTime(trimmed, settings))
        return *value;
    if (const std::optional<TDateTime> value = parseTime(trimmed, settings))
        return *value;
    double serial = 0;
    // The serial fallback reads the untrimmed text and accepts only values inside the TDateTime
    // range.
    if (TryTextToFloat(text, serial, settings) && serial >= MinDateTime && serial < MaxDateTime)
        return serial;
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}
