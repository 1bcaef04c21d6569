/*
 * Tests the date, time and number formatting layer. FormatDateTime expands a pattern of letter
 * codes against a TFormatSettings that is either passed in or the process-wide one that
 * FormatSettings and SetFormatSettings read and replace. DateTimeToStr formats with those
 * process-wide settings. FormatSettingsFromLocale turns a QLocale's formats and names into such
 * settings, and FormatThousands groups integer digits with the settings' separator.
 */
#include "DateTime.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

namespace
{
// Separators unlike the pattern characters, so that a "/" or ":" copied through unmapped shows.
TFormatSettings dashDotSettings()
{
    TFormatSettings s;
    s.DateSeparator = QStringLiteral("-");
    s.TimeSeparator = QStringLiteral(".");
    s.ShortDateFormat = QStringLiteral("d/m/yyyy");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    // AM and PM strings that are not English show that ampm takes them, while am/pm and a/p copy
    // the pattern's own letters.
    s.TimeAMString = QStringLiteral("vorm.");
    s.TimePMString = QStringLiteral("nachm.");
    return s;
}
} // namespace

TEST(FormatDateTime, PatternsOfTheSystem)
{
    const TFormatSettings s = dashDotSettings();
    // Tuesday 5 March 2024 at 14:07:09.045 and Saturday 28 November 2009 at 09:05, chosen so that
    // padded and unpadded fields differ.
    const TDateTime tuesday = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    const TDateTime morning = EncodeDateTime(2009, 11, 28, 9, 5, 0, 0);
    struct Case
    {
        const char* pattern;
        TDateTime value;
        const char* expected;
    };
    // In each pattern, "/" and ":" become the date and time separators. m or mm means minutes
    // right after an hour and months otherwise. Quoted text and characters with no meaning, such
    // as x and ?, are copied unchanged, and an unclosed quote runs to the end. On the 12-hour
    // clock hour 0 shows as 12, as the 0:30 case gives "12 a". c gives the short date alone at
    // midnight and the short date plus the long time otherwise. zzz pads milliseconds to three
    // digits, while z does not.
    const Case cases[] = {
        {"m/dd", tuesday, "3-05"},
        {"yyyy/mm/dd hh:nn", tuesday, "2024-03-05 14.07"},
        {"h:nn", morning, "9.05"},
        {"m/dd hh:nn", morning, "11-28 09.05"},
        {" (aaa)", tuesday, " (Tue)"},
        {"aaaa", morning, "Saturday"},
        {"yyyymmddhhnnsszzz", tuesday, "20240305140709045"},
        {"yy", morning, "09"},
        {"h:m", tuesday, "14.7"}, // m right after an hour is minutes
        {"HH:NN", tuesday, "14.07"},
        {"'m/d' yyyy", tuesday, "m/d 2024"},
        {"\"at\" h:nn", tuesday, "at 14.07"},
        {"h:nn am/pm", tuesday, "2.07 pm"},
        {"hh ampm", morning, "09 vorm."},
        {"h a/p", EncodeDateTime(2024, 1, 1, 0, 30, 0, 0), "12 a"},
        {"ddd dddd mmm mmmm", tuesday, "Tue Tuesday Mar March"},
        {"ddddd", tuesday, "5-3-2024"},
        {"c", EncodeDate(2024, 3, 5), "5-3-2024"},
        {"c", tuesday, "5-3-2024 14.07.09"},
        {"tt", tuesday, "14.07.09"},
        {"z", EncodeDateTime(2024, 3, 5, 0, 0, 0, 7), "7"},
        {"dd x?", tuesday, "05 x?"},
        {"'unclosed", tuesday, "unclosed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value, s), QString::fromUtf8(c.expected)) << c.pattern;
    }
}

TEST(FormatDateTime, ProcessWideSettingsAreUsedAndSettable)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(dashDotSettings());
    // SetFormatSettings replaces the process-wide settings that FormatDateTime uses when none are
    // passed.
    EXPECT_EQ(FormatDateTime(QStringLiteral("m/dd"), EncodeDate(2019, 3, 5)), QStringLiteral("3-05"));
    // FormatSettings returns the live settings by reference, so a change through it applies to the
    // very next call.
    FormatSettings().DateSeparator = QStringLiteral(".");
    EXPECT_EQ(FormatDateTime(QStringLiteral("m/dd"), EncodeDate(2019, 3, 5)), QStringLiteral("3.05"));
    // Restored so that later tests see the settings they started with. Using EXPECT rather than
    // ASSERT above means this line is reached even on failure.
    SetFormatSettings(saved);
}

TEST(FormatDateTime, DateTimeToStrLeavesOutMidnight)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(dashDotSettings());
    // A value exactly at midnight prints as the date alone; one second later, the long time is
    // added.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), QStringLiteral("5-3-2024"));
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 0, 0, 1, 0)), QStringLiteral("5-3-2024 00.00.01"));
    SetFormatSettings(saved);
}

TEST(FormatSettingsFromLocale, TranslatesTheLocaleFormats)
{
    // The locale's separators move into the separator fields, and its patterns are rewritten with
    // "/" and ":" in their place and nn for minutes, so German dates still print with dots.
    const TFormatSettings de = FormatSettingsFromLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(de.DateSeparator, QStringLiteral("."));
    EXPECT_EQ(de.TimeSeparator, QStringLiteral(":"));
    EXPECT_EQ(de.ShortDateFormat, QStringLiteral("dd/mm/yy"));
    EXPECT_EQ(de.LongTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(de.ThousandSeparator, QStringLiteral("."));
    EXPECT_EQ(de.DecimalSeparator, QStringLiteral(","));
    EXPECT_EQ(FormatDateTime(QStringLiteral("m/dd"), EncodeDate(2019, 3, 5), de), QStringLiteral("3.05"));

    const TFormatSettings us = FormatSettingsFromLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(us.ShortDateFormat, QStringLiteral("m/d/yy"));
    // The US long time format is a 12-hour one, so 13:04 comes out as 1 with the locale's PM.
    EXPECT_EQ(FormatDateTime(us.LongTimeFormat, EncodeDateTime(2019, 3, 5, 13, 4, 5, 0), us),
              QStringLiteral("1:04:05 PM"));
    // Day names start with Sunday at index 0, and month names start with January at index 0.
    EXPECT_EQ(us.ShortDayNames[0], QStringLiteral("Sun"));
    EXPECT_EQ(us.LongMonthNames[11], QStringLiteral("December"));

    const TFormatSettings ja = FormatSettingsFromLocale(QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(ja.ShortDateFormat, QStringLiteral("yyyy/mm/dd"));
    // The Japanese locale supplies its own short day name for Tuesday.
    EXPECT_EQ(FormatDateTime(QStringLiteral(" (aaa)"), EncodeDate(2024, 3, 5), ja), QStringLiteral(" (火)"));
}

TEST(FormatThousands, GroupsByThreeWithTheLocaleSeparator)
{
    // A default-constructed TFormatSettings groups digits with a comma.
    TFormatSettings s;
    struct Case
    {
        qint64 value;
        const char* comma;
    };
    // The most negative qint64 has no positive counterpart, so its case checks that all its digits
    // come out in full with the sign.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {4882813, "4,882,813"},
                          {-1234567, "-1,234,567"},
                          {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatThousands(c.value, s), QString::fromUtf8(c.comma)) << c.value;
    }
    s.ThousandSeparator = QStringLiteral(".");
    EXPECT_EQ(FormatThousands(4882813, s), QStringLiteral("4.882.813"));
    // An empty separator leaves the digits ungrouped.
    s.ThousandSeparator.clear();
    EXPECT_EQ(FormatThousands(4882813, s), QStringLiteral("4882813"));
}
