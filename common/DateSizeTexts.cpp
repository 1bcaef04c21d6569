/*
 * Turns date-times and byte counts into short display texts. Both date functions choose a format
 * by comparing the value's calendar year with the reference's. FileSizeToStr chooses the largest
 * enabled unit that the size exceeds.
 */
#include "DateSizeTexts.h"

#include <cmath>

#include "FormatSettings.h"

namespace
{
int yearOf(TDateTime value)
{
    return DecodeDateTime(value).Year;
}

// A count of a unit, one more when the remainder by the next smaller unit is above 0 (so that a whole
// number of kilobytes never rounds a megabyte up).
QString unitCount(qint64 size, qint64 unit, qint64 smallerUnit)
{
    // E.g. size 2,048,001 with unit 1,024,000 and smaller unit 1024: 2 whole units, and 2,048,001
    // % 1024 is 1, so the count is 3.
    return FormatThousands(size / unit + (size % smallerUnit > 0 ? 1 : 0));
}
} // namespace

QString FormatDateTimeByAge(TDateTime value, TDateTime reference, bool hideIfZero, const QString& sameDayFormat,
                            const QString& sameYearFormat, const QString& otherFormat)
{
    if (hideIfZero && value <= 0) {
        return QString();
    }
    if (reference <= 0) {
        reference = Now();
    }
    // std::trunc drops the time of day, so equal whole parts mean the same calendar day; e.g.
    // 45000.2 and 45000.9 both give 45000.
    if (std::trunc(reference) == std::trunc(value)) {
        return FormatDateTime(sameDayFormat, value);
    }
    return FormatDateTime(yearOf(reference) == yearOf(value) ? sameYearFormat : otherFormat, value);
}

QString DateToShortStr(TDateTime value, TDateTime reference)
{
    if (reference == 0) {
        reference = std::trunc(Now());
    }
    return FormatDateTime(yearOf(reference) == yearOf(value) ? QStringLiteral("m/dd") : QStringLiteral("yyyy/mm/dd"),
                          value);
}

QString FileSizeToStr(qint64 size, bool useMB, bool useGB, bool noBlank)
{
    constexpr qint64 KB = 1024;
    // Only KB is a power of two; MB is 1000 KB and GB is 1000 MB.
    constexpr qint64 MB = 1024000;
    constexpr qint64 GB = 1024000000;
    const QString blank = noBlank ? QString() : QStringLiteral(" ");
    if (useGB && size > GB) {
        return unitCount(size, GB, MB) + blank + QStringLiteral("GB");
    }
    if (useMB && size > MB) {
        return unitCount(size, MB, KB) + blank + QStringLiteral("MB");
    }
    if (size > KB) {
        return unitCount(size, KB, KB) + blank + QStringLiteral("KB");
    }
    // Reached only after the unit branches, which a negative size never enters because each one
    // needs a size above a positive unit.
    if (size < 0) {
        return QString();
    }
    return QString::number(size) + blank + QStringLiteral("B");
}
