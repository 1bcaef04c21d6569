#include "DateTimePatternReader.h"

#include <gtest/gtest.h>

namespace
{
// Separators, markers and names unlike the pattern letters and unlike each other, so that a token read as
// another one shows.
TFormatSettings germanLikeSettings()
{
    TFormatSettings s;
    s.DateSeparator = QStringLiteral("-");
    s.TimeSeparator = QStringLiteral(".");
    s.ShortDateFormat = QStringLiteral("d/m/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("h:nn ampm");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = QStringLiteral("vorm.");
    s.TimePMString = QStringLiteral("nachm.");
    s.LongMonthNames[2] = QStringLiteral("März");
    s.ShortMonthNames[4] = QStringLiteral("Mai");
    s.LongMonthNames[4] = QStringLiteral("Mai");
    s.LongDayNames[2] = QStringLiteral("Dienstag");
    return s;
}
} // namespace

// Whatever the formatter writes by a pattern reads back as the date and time that the text shows.
TEST(ReadDateTimeByPattern, ReadsWhatTheFormatterWrote)
{
    const TFormatSettings s = germanLikeSettings();
    const TDateTime tuesday = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    const TDateTime midnight = EncodeDate(2024, 5, 31);
    struct Case
    {
        const char* pattern;
        TDateTime value;
        TDateTime shown;
    };
    const Case cases[] = {
        {"yyyymmddhhnnsszzz", tuesday, tuesday},
        {"hh:mm", tuesday, EncodeTime(14, 7, 0, 0)},
        {"dddddd tt", tuesday, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
        {"ddddd t", midnight, midnight},
        {"c", tuesday, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
        {"c", midnight, midnight},
        {"aaa, d mmm yy h:nn am/pm", tuesday, EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
        {"d/m/yyyy h a/p", EncodeDateTime(1999, 12, 31, 0, 30, 0, 0), EncodeDateTime(1999, 12, 31, 0, 0, 0, 0)},
        {"'d'd \"m\"m yyyy", midnight, midnight},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString text = FormatDateTime(pattern, c.value, s);
        SCOPED_TRACE(pattern.toStdString() + " -> " + text.toStdString());
        const std::optional<TDateTime> read = ReadDateTimeByPattern(text, pattern, s);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(SameDateTime(*read, c.shown));
    }
}

TEST(ReadDateTimeByPattern, RefusesTextsThatDoNotFollowThePattern)
{
    const TFormatSettings s = germanLikeSettings();
    for (const char* text : {"5-3-2024 14", "5-3-2024x", "5/3/2024", "31-2-2024", "5-Mai-2024", "", "-"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadDateTimeByPattern(QString::fromUtf8(text), QStringLiteral("c"), s).has_value());
    }
    EXPECT_FALSE(ReadDateTimeByPattern(QStringLiteral("13.00 vorm."), QStringLiteral("t"), s).has_value());
    EXPECT_FALSE(ReadDateTimeByPattern(QStringLiteral("at"), QStringLiteral("'at'"), s).has_value());
}
