#pragma once

#include <QChar>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

// A picker's display format as typing meets it: the sections that digits and names fill, and the fixed text
// around them.

enum class TPickerUnit
{
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
};

struct TPickerSection
{
    TPickerUnit Unit;
    // How many times the format repeats its letter: 2 or 4 for a year, 3 or 4 for a month shown by its name,
    // else 1 (no leading zero) or 2.
    int Letters;

    bool IsName() const { return Unit == TPickerUnit::Month && Letters >= 3; }
    // The most digits typing puts into the section: a year is typed with up to four digits also where the
    // format shows two, so that a year written whole is taken as written.
    int MaxDigits() const { return Unit == TPickerUnit::Year ? 4 : 2; }
    int MaxValue() const;
    // The section's text for a value: with leading zeros where the format has them; a month shown by its
    // name is not rendered here.
    QString Digits(int value) const;
};

struct TPickerFormat
{
    QList<TPickerSection> Sections;
    // The fixed text before each section, then the text after the last: one more than there are sections.
    QStringList Literals;
    // False when the format shows something that typing does not fill (a day's name, milliseconds, AM or PM,
    // a time zone, a 12-hour clock): such a picker is left to take its keys as it does by itself.
    bool Typable = false;

    bool HasDate() const;
    bool HasTime() const;
};

// A date-time as a picker's sections hold it: one field a unit, indexed by TPickerUnit.
using TPickerFields = std::array<int, 6>;

TPickerFormat ParsePickerFormat(const QString& format);

// Whether a typed character ends a section: one of the format's own fixed characters, or one of the usual
// separators of dates and times.
bool IsPickerSeparator(const TPickerFormat& format, char32_t c);

// A year written with one or two digits, taken in the century of the year shown.
int InCenturyOf(int shortYear, int shownYear);

// The text with each digit of any script written as the ASCII digit of its value.
QString AsciiDigits(const QString& text);
// ASCII digits written with the locale's own digits, as the locale writes numbers.
QString LocaleDigits(const QString& ascii, const QLocale& locale);
