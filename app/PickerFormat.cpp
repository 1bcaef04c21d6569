/*
 * Turns a picker's display format into typable sections and the fixed text around them, and
 * supplies the helpers that typing and pasting use with that result: separator tests, placing
 * short years in a century, and conversion between a locale's digits and ASCII digits.
 * ParsePickerFormat walks the format once. It gathers literal characters until a run of one format
 * letter closes them into the next Literals entry. A run that SectionOf rejects makes the whole
 * result default-constructed, so Typable stays false and no sections remain.
 */
#include "PickerFormat.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
// The section a run of one format letter stands for, or nothing when typing cannot fill it.
std::optional<TPickerSection> SectionOf(QChar letter, int count)
{
    const auto upTo = [count](int most) { return count <= most; };
    switch (letter.unicode()) {
    case 'y':
        // Only yy or yyyy make a year; y or yyy give nothing, and that makes the whole format
        // untypable.
        if (count == 2 || count == 4)
            return TPickerSection{TPickerUnit::Year, count};
        return std::nullopt;
    case 'M':
        return upTo(4) ? std::optional(TPickerSection{TPickerUnit::Month, count}) : std::nullopt;
    case 'd':
        // ddd and dddd, a day's name, exceed two letters and give nothing.
        return upTo(2) ? std::optional(TPickerSection{TPickerUnit::Day, count}) : std::nullopt;
    case 'H':
        return upTo(2) ? std::optional(TPickerSection{TPickerUnit::Hour, count}) : std::nullopt;
    case 'm':
        return upTo(2) ? std::optional(TPickerSection{TPickerUnit::Minute, count}) : std::nullopt;
    case 's':
        return upTo(2) ? std::optional(TPickerSection{TPickerUnit::Second, count}) : std::nullopt;
    // Letters such as h, a, A, t and z are format letters but land here, so a format holding any
    // of them is untypable.
    default:
        return std::nullopt;
    }
}

bool IsDateUnit(TPickerUnit unit)
{
    return unit == TPickerUnit::Year || unit == TPickerUnit::Month || unit == TPickerUnit::Day;
}

// Letters that stand for a part of a date or time in a display format; every other character shows as itself.
bool IsFormatLetter(QChar c)
{
    return QStringLiteral("yMdHhmszaAt").contains(c);
}

// Reads a quoted literal that starts at format[at] (the quote) onto literal; the index after it. Two quotes in a
// row stand for one quote.
qsizetype ReadQuoted(const QString& format, qsizetype at, QString& literal)
{
    ++at;
    while (at < format.size()) {
        if (format[at] != QLatin1Char('\''))
            literal += format[at++];
        else if (at + 1 < format.size() && format[at + 1] == QLatin1Char('\''))
            literal += QLatin1Char('\''), at += 2;
        else
            return at + 1;
    }
    // An unclosed quote takes the rest of the format as literal text and returns the format's
    // size.
    return at;
}
} // namespace

int TPickerSection::MaxValue() const
{
    switch (Unit) {
    case TPickerUnit::Year:
        return 9999;
    case TPickerUnit::Month:
        return 12;
    case TPickerUnit::Day:
        return 31;
    case TPickerUnit::Hour:
        return 23;
    case TPickerUnit::Minute:
    case TPickerUnit::Second:
        return 59;
    }
    // Reached only when Unit holds a value outside the enumeration.
    return 0;
}

QString TPickerSection::Digits(int value) const
{
    // Worked widths: a Day with Letters 1 and value 5 gives "5", with Letters 2 gives "05"; a year
    // with Letters 2 and value 7 gives "07". rightJustified does not truncate, so callers pass a
    // two-letter year modulo 100.
    const int width = Unit == TPickerUnit::Year ? Letters : Letters == 2 ? 2 : 1;
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// For "dd.MM.yyyy" the result is Day/2, Month/2, Year/4 with literals "", ".", "." and "".
TPickerFormat ParsePickerFormat(const QString& format)
{
    TPickerFormat parsed;
    QString literal;
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format[at];
        if (c == QLatin1Char('\'')) {
            at = ReadQuoted(format, at, literal);
            continue;
        }
        if (!IsFormatLetter(c)) {
            literal += c;
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < format.size() && format[end] == c)
            ++end;
        const std::optional<TPickerSection> section = SectionOf(c, static_cast<int>(end - at));
        if (!section)
            return {};
        // std::exchange hands the gathered text to Literals and empties literal, so each section
        // gets exactly the text before it, even when that text is empty.
        parsed.Literals.append(std::exchange(literal, QString()));
        parsed.Sections.append(*section);
        at = end;
    }
    // The text after the last section, which makes Literals one entry longer than Sections.
    parsed.Literals.append(literal);
    // A format with no letters, such as only quoted text, parses without failing but is not
    // typable.
    parsed.Typable = !parsed.Sections.isEmpty();
    return parsed;
}

bool TPickerFormat::HasDate() const
{
    return std::any_of(Sections.cbegin(), Sections.cend(), [](const TPickerSection& s) { return IsDateUnit(s.Unit); });
}

bool TPickerFormat::HasTime() const
{
    // True as soon as any Hour, Minute or Second section exists.
    return std::any_of(Sections.cbegin(), Sections.cend(), [](const TPickerSection& s) { return !IsDateUnit(s.Unit); });
}

bool IsPickerSeparator(const TPickerFormat& format, char32_t c)
{
    const QString character = QString::fromUcs4(&c, 1);
    // The usual separators count even where the format lacks them, so '/' ends a section of
    // dd.MM.yyyy.
    if (QStringLiteral(":/.- ").contains(character))
        return true;
    for (const QString& literal : format.Literals) {
        if (literal.contains(character))
            return true;
    }
    return false;
}

int InCenturyOf(int shortYear, int shownYear)
{
    // Example: 2024 - 24 + 5 = 2005; a short year of 99 with 2024 shown gives 2099, not 1999.
    return shownYear - shownYear % 100 + shortYear;
}

QString AsciiDigits(const QString& text)
{
    QString ascii;
    for (const char32_t c : text.toUcs4()) {
        // Each decimal digit of any script becomes '0' plus its value; other characters, including
        // those outside the basic plane, pass through whole.
        if (QChar::isDigit(c))
            ascii += QChar(u'0' + QChar::digitValue(c));
        else
            ascii += QString::fromUcs4(&c, 1);
    }
    return ascii;
}

QString LocaleDigits(const QString& ascii, const QLocale& locale)
{
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    // A zero digit that is not a single code point, or is already ASCII '0', leaves the text as it
    // is.
    if (zero.size() != 1 || zero.front() == u'0')
        return ascii;
    QString text;
    for (const QChar c : ascii) {
        // Only ASCII digits are mapped, each as the locale's zero plus its value; with a zero of
        // U+0660, '7' becomes U+0667.
        const char32_t digit = c.isDigit() && c.unicode() < 0x80 ? zero.front() + (c.unicode() - u'0') : c.unicode();
        text += QString::fromUcs4(&digit, 1);
    }
    return text;
}
