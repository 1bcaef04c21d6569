#include "PickerMonthNames.h"
#include "PickerText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// What a text reads as, in the order year-month-day hour:minute:second, or "nothing".
std::string Read(const char* format, const char* locale, const char* text)
{
    const TPickerFields base{2023, 11, 15, 7, 13, 20};
    const std::optional<TPickerFields> fields =
        ReadPickerText(ParsePickerFormat(QString::fromUtf8(format)), QLocale(QString::fromLatin1(locale)),
                       QString::fromUtf8(text), base);
    if (!fields)
        return "nothing";
    const TPickerFields& f = *fields;
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(f[0])
        .arg(f[1])
        .arg(f[2])
        .arg(f[3])
        .arg(f[4])
        .arg(f[5])
        .toStdString();
}
} // namespace

// A pasted value is read whole in the picker's own format, or as yyyy-MM-dd for a date, or not at all.
TEST(PickerText, ReadsOneWholeValueInThePickersFormat)
{
    const struct
    {
        const char* Format;
        const char* Locale;
        const char* Text;
        const char* Read;
    } cases[] = {
        {"dd.MM.yy", "de_DE", "31.03.24", "2024-3-31 7:13:20"},
        {"dd.MM.yy", "de_DE", "  31.03.2024\n", "2024-3-31 7:13:20"},
        {"dd.MM.yy", "de_DE", "1.3.99", "2099-3-1 7:13:20"},
        {"dd.MM.yy", "de_DE", "2024-03-08", "2024-3-8 7:13:20"},
        {"M/d/yy", "en_US", "3/8/1999", "1999-3-8 7:13:20"},
        {"yyyy/MM/dd", "ja_JP", "2027/03/08", "2027-3-8 7:13:20"},
        {"yyyy/MM/dd", "ja_JP", "27/03/08", "2027-3-8 7:13:20"},
        {"yy. M. d.", "ko_KR", "24. 3. 8.", "2024-3-8 7:13:20"},
        {"d MMM yyyy", "C", "27 mar 2024", "2024-3-27 7:13:20"},
        {"d MMM yyyy", "C", "27 MARCH 2024", "2024-3-27 7:13:20"},
        {"d MMMM yyyy", "C", "1 May 2024", "2024-5-1 7:13:20"},
        // The locale's own digits, and its marks of writing direction.
        {"d\u200f/M\u200f/yy", "ar_EG", "\u0663\u0661\u200f/\u0661\u0662\u200f/\u0662\u0664", "2024-12-31 7:13:20"},
        {"HH:mm:ss", "C", "23:59:58", "2023-11-15 23:59:58"},
        // Anything else reads as nothing: a part missing or left over, a year of one or three digits, other fixed
        // text, a name that is no month's, a date as yyyy-MM-dd in a time picker.
        {"dd.MM.yy", "de_DE", "31.03.", "nothing"},
        {"dd.MM.yy", "de_DE", "31.03.24.", "nothing"},
        {"dd.MM.yy", "de_DE", "31.03.245", "nothing"},
        {"dd.MM.yy", "de_DE", "31.03.2", "nothing"},
        {"dd.MM.yy", "de_DE", "31/03/24", "nothing"},
        {"dd.MM.yy", "de_DE", "311.03.24", "nothing"},
        {"dd.MM.yy", "de_DE", "evernote:///view/1/s1/x/", "nothing"},
        {"dd.MM.yy", "de_DE", "2024-3-8", "nothing"},
        {"dd.MM.yy", "de_DE", "", "nothing"},
        {"d MMM yyyy", "C", "27 Mrz 2024", "nothing"},
        {"HH:mm:ss", "C", "23:59", "nothing"},
        {"HH:mm:ss", "C", "2024-03-08", "nothing"},
        {"dddd", "C", "Friday", "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " \"" + c.Text + "\"");
        EXPECT_EQ(Read(c.Format, c.Locale, c.Text), c.Read);
    }
}

// Letters name a month only when no other month's name begins with them, or when they are one month's name
// whole; the long and the short names count, also as they stand alone.
TEST(PickerText, LettersNameAMonthWithoutAGuess)
{
    const struct
    {
        const char* Locale;
        const char* Letters;
        int Month;
    } cases[] = {
        {"C", "J", 0},
        {"C", "Ju", 0},
        {"C", "Jul", 7},
        {"C", "ja", 1},
        {"C", "Ma", 0},
        {"C", "MAY", 5},
        {"C", "Septem", 9},
        {"C", "x", 0},
        {"C", "", 0},
        {"fr_FR", "jui", 0},
        {"fr_FR", "juin", 6},
        {"fr_FR", "juil", 7},
        {"ru_RU", "мая", 5},
        // A name that stands alone; a whole name that begins another month's name.
        {"ru_RU", "май", 5},
        {"cs_CZ", "červen", 6},
        {"cs_CZ", "červenc", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " \"" + c.Letters + "\"");
        EXPECT_EQ(MonthNamedBy(QLocale(QString::fromLatin1(c.Locale)), QString::fromUtf8(c.Letters)).value_or(0),
                  c.Month);
    }
}
