/*
 * Reads a whole date or time written in a picker's display format, as a paste brings it, into the
 * six fields. ReadPickerText first turns digits of any script into ASCII and trims blanks. It then
 * walks the format's sections in order, matching each literal exactly and each section with
 * ReadDigits or ReadMonthName, all of which advance one shared position. Any mismatch, or text
 * left over at the end, yields nothing.
 */
#include "PickerText.h"

#include <QDate>

#include "PickerMonthNames.h"

namespace
{
// Reads the digits of a section at text[at]: a run of at most the section's digits, which a year has two or four
// of, and anything else one or two. Advances at past them.
std::optional<int> ReadDigits(const TPickerSection& section, const QString& text, qsizetype& at, int baseYear)
{
    qsizetype end = at;
    // Stops at MaxDigits, so a day section over "2024" reads only "20", and the rest must then
    // match the next literal.
    while (end < text.size() && end - at < section.MaxDigits() && text[end].isDigit())
        ++end;
    const qsizetype count = end - at;
    const bool year = section.Unit == TPickerUnit::Year;
    // A year of one or three digits is refused.
    if (count == 0 || (year && count != 2 && count != 4))
        return std::nullopt;
    int value = 0;
    for (qsizetype i = at; i < end; ++i)
        value = value * 10 + text[i].digitValue();
    at = end;
    // Example: "24" with baseYear 1987 gives 1987 - 87 + 24 = 1924.
    return year && count == 2 ? InCenturyOf(value, baseYear) : value;
}

// Reads the longest of a month's names that stands at text[at], in either letter case.
std::optional<int> ReadMonthName(const QLocale& locale, const QString& text, qsizetype& at)
{
    std::optional<int> found;
    qsizetype longest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const QString& name : MonthNames(locale, month)) {
            // The longest matching name wins, so a long name whose short form is its prefix is
            // read whole rather than leaving letters behind.
            if (name.size() > longest && QStringView(text).mid(at).startsWith(name, Qt::CaseInsensitive)) {
                longest = name.size();
                found = month;
            }
        }
    }
    // With no match longest stays 0, so at does not move and found stays empty.
    at += longest;
    return found;
}

bool ReadLiteral(const QString& literal, const QString& text, qsizetype& at)
{
    // Fixed text must match exactly, letter case included.
    if (!QStringView(text).mid(at).startsWith(literal))
        return false;
    at += literal.size();
    return true;
}

std::optional<TPickerFields> ReadIsoDate(const QString& text, TPickerFields fields)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The length test keeps to yyyy-MM-dd written out in exactly ten characters.
    if (!date.isValid() || text.size() != 10)
        return std::nullopt;
    fields[static_cast<int>(TPickerUnit::Year)] = date.year();
    fields[static_cast<int>(TPickerUnit::Month)] = date.month();
    fields[static_cast<int>(TPickerUnit::Day)] = date.day();
    return fields;
}
} // namespace

std::optional<TPickerFields> ReadPickerText(const TPickerFormat& format, const QLocale& locale, const QString& text,
                                            const TPickerFields& base)
{
    const int baseYear = base[static_cast<int>(TPickerUnit::Year)];
    if (!format.Typable)
        return std::nullopt;
    const QString whole = AsciiDigits(text).trimmed();
    // Only a date-only format also takes ISO text, and it is tried first, so it wins over reading
    // by the format.
    if (format.HasDate() && !format.HasTime()) {
        if (const std::optional<TPickerFields> iso = ReadIsoDate(whole, base))
            return iso;
    }
    TPickerFields fields = base;
    qsizetype at = 0;
    for (qsizetype i = 0; i < format.Sections.size(); ++i) {
        // The whole text was trimmed, so the first literal is trimmed to match; the others must
        // match exactly, blanks included.
        const QString literal = i == 0 ? format.Literals[i].trimmed() : format.Literals[i];
        if (!ReadLiteral(literal, whole, at))
            return std::nullopt;
        const TPickerSection& section = format.Sections[i];
        const std::optional<int> value =
            section.IsName() ? ReadMonthName(locale, whole, at) : ReadDigits(section, whole, at, baseYear);
        if (!value)
            return std::nullopt;
        // A unit that appears in two sections takes the later value.
        fields[static_cast<int>(section.Unit)] = *value;
    }
    // The last literal is trimmed for the same reason, and any text left after it rejects the
    // whole.
    if (!ReadLiteral(format.Literals.last().trimmed(), whole, at) || at != whole.size())
        return std::nullopt;
    return fields;
}
