#include "PickerFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A format as typing meets it: each section as its letter and count, in brackets, between the fixed texts; or
// "not typable".
std::string Described(const TPickerFormat& format)
{
    if (!format.Typable)
        return "not typable";
    const char* const units = "yMdHms";
    std::string text;
    for (qsizetype i = 0; i < format.Sections.size(); ++i) {
        const TPickerSection& section = format.Sections[i];
        text += format.Literals[i].toStdString() + "[" + units[static_cast<int>(section.Unit)] +
                std::to_string(section.Letters) + "]";
    }
    return text + format.Literals.last().toStdString();
}
} // namespace

TEST(PickerFormat, FindsTheSectionsAndTheFixedTextOfEachLocalesFormats)
{
    const struct
    {
        const char* Format;
        const char* Described;
    } cases[] = {
        {"HH:mm:ss", "[H2]:[m2]:[s2]"},
        {"H:m:s", "[H1]:[m1]:[s1]"},
        {"d MMM yyyy", "[d1] [M3] [y4]"},
        {"dddd", "not typable"},
        {"M/d/yy", "[M1]/[d1]/[y2]"},
        {"yyyy/MM/dd", "[y4]/[M2]/[d2]"},
        {"d MMMM yyyy", "[d1] [M4] [y4]"},
        // Quoted text is fixed text, two quotes in a row one quote; letters that stand for nothing show as
        // themselves.
        {"d.MM.yy 'г'.", "[d1].[M2].[y2] г."},
        {"yyyy'年'M'月'd'日'", "[y4]年[M1]月[d1]日"},
        {"d 'o''clock' H", "[d1] o'clock [H1]"},
        {"dd. MM. yyyy. X", "[d2]. [M2]. [y4]. X"},
        // What typing cannot fill leaves the picker to take its keys itself.
        {"ddd d MMM", "not typable"},
        {"h:mm AP", "not typable"},
        {"HH:mm:ss.zzz", "not typable"},
        {"yyy", "not typable"},
        {"MMMMM", "not typable"},
        {"HHH", "not typable"},
        {"mmm", "not typable"},
        {"sss", "not typable"},
        {"ddd", "not typable"},
        {"", "not typable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(Described(ParsePickerFormat(QString::fromUtf8(c.Format))), c.Described);
    }
}

TEST(PickerFormat, TheFormatsFixedTextAndTheUsualSeparatorsEndASection)
{
    const TPickerFormat format = ParsePickerFormat(QString::fromUtf8("yyyy'年'M'月'd'日'"));
    for (const char16_t c : std::u16string(u":/.- 年月日"))
        EXPECT_TRUE(IsPickerSeparator(format, c)) << static_cast<int>(c);
    for (const char16_t c : std::u16string(u"0a,_時"))
        EXPECT_FALSE(IsPickerSeparator(format, c)) << static_cast<int>(c);
}

// Typing reads digits of any script by their value, and shows what it holds in the locale's own digits; nothing but
// digits changes either way.
TEST(PickerFormat, DigitsAreReadInAnyScriptAndShownInTheLocales)
{
    EXPECT_EQ(AsciiDigits(QString::fromUtf8("\u0663\u0661\u200f/\u0967\u0968 ju")).toStdString(), "31\u200f/12 ju");
    EXPECT_EQ(AsciiDigits(QString::fromUtf8("\U000111370")).toStdString(), "10");
    EXPECT_EQ(LocaleDigits(QStringLiteral("31 ju/09"), QLocale(QStringLiteral("ar_EG"))).toStdString(),
              "\u0663\u0661 ju/\u0660\u0669");
    EXPECT_EQ(LocaleDigits(QStringLiteral("31"), QLocale(QStringLiteral("ccp_BD"))).toStdString(),
              "\U00011139\U00011137");
    EXPECT_EQ(LocaleDigits(QStringLiteral("31 ju"), QLocale(QStringLiteral("de_DE"))).toStdString(), "31 ju");
}
