#include "DateTimePatternReader.h"

#include <gtest/gtest.h>

namespace
{
// Separators, markers and names unlike the pattern letters and unlike each other, so that a token read as
// another one shows; a short name that begins its long name, so that only the longest name the text holds
// reads on.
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
    s.ShortMonthNames[2] = QStringLiteral("Mär");
    s.LongMonthNames[2] = QStringLiteral("März");
    s.ShortMonthNames[4] = QStringLiteral("Mai");
    s.LongMonthNames[4] = QStringLiteral("Mai");
    s.ShortDayNames[2] = QStringLiteral("Di");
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
        // Each field takes no more digits than it was written with, also where digits follow it.
        {"zzzyyyymmddhhnnss", tuesday, tuesday},
        // A marker or a day name first: what follows it in the pattern is read after it, and only that.
        {"am/pm, h:nn d/m/yyyy", tuesday, EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
        {"a/p h d/m/yyyy", EncodeDateTime(2024, 3, 5, 1, 7, 0, 0), EncodeDateTime(2024, 3, 5, 1, 0, 0, 0)},
        {"ampm h:nn d/m/yyyy", EncodeDateTime(2024, 3, 5, 12, 30, 0, 0), EncodeDateTime(2024, 3, 5, 12, 30, 0, 0)},
        {"aaaa d/m/yyyy", tuesday, EncodeDate(2024, 3, 5)},
        {"aaa d mmm yyyy", tuesday, EncodeDate(2024, 3, 5)},
        // An "a" that starts no marker and no day name is a letter of its own.
        {"a-d/m/yyyy", midnight, midnight},
        // Two-digit years on either side of the turn of the century that they stand for.
        {"d/m/yy", EncodeDate(2049, 12, 31), EncodeDate(2049, 12, 31)},
        {"d/m/yy", EncodeDate(1950, 1, 1), EncodeDate(1950, 1, 1)},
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
    // A blank between the date and the time, as the formatter writes it: without it the date's year would run on.
    EXPECT_FALSE(ReadDateTimeByPattern(QStringLiteral("5-3-202414.07.09"), QStringLiteral("c"), s).has_value());
    struct Case
    {
        const char* text;
        const char* pattern;
    };
    const Case cases[] = {
        // A 12-hour clock has no hour 0 or 13.
        {"13.00 vorm.", "t"},
        {"0.30 nachm.", "t"},
        // A date without its year or its day is no date.
        {"5-3", "d/m"},
        {"3-2024", "m/yyyy"},
        {"at", "'at'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + c.pattern);
        EXPECT_FALSE(ReadDateTimeByPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), s).has_value());
    }
}

// Texts that a person typed or another program wrote by the same settings: other digits, other letter case,
// other white space, a half-day marker left out where the settings have none for the morning.
TEST(ReadDateTimeByPattern, ReadsTextsWrittenByHand)
{
    TFormatSettings s = germanLikeSettings();
    const TDateTime tuesday = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    struct Case
    {
        const char* text;
        const char* pattern;
        TDateTime shown;
    };
    const Case cases[] = {
        {"\u0665-\u0663-\u0662\u0660\u0662\u0664 \u0661\u0664.\u0660\u0667.\u0660\u0669", "c", tuesday},
        {"5-3-2024\u00a0\u00a014.07.09", "c", tuesday},
        {"DIENSTAG, 5. MÄRZ 2024", "dddddd", EncodeDate(2024, 3, 5)},
        {"2.07 NACHM.", "t", EncodeTime(14, 7, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<TDateTime> read =
            ReadDateTimeByPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), s);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(SameDateTime(*read, c.shown));
    }

    // A trimmed part of a longer text: the white space that follows it in its string is not the text's.
    const QString padded = QStringLiteral(" 5-3-2024 14.07.09 ");
    const std::optional<TDateTime> trimmed =
        ReadDateTimeByPattern(QStringView(padded).trimmed(), QStringLiteral("c"), s);
    ASSERT_TRUE(trimmed.has_value());
    EXPECT_TRUE(SameDateTime(*trimmed, tuesday));

    // Without a morning marker the morning's text ends in a blank, which a reader of the text trims away.
    s.TimeAMString.clear();
    for (const TDateTime time : {EncodeTime(9, 5, 0, 0), EncodeTime(21, 5, 0, 0)}) {
        const QString text = FormatDateTime(s.ShortTimeFormat, time, s).trimmed();
        SCOPED_TRACE(text.toStdString());
        const std::optional<TDateTime> read = ReadDateTimeByPattern(text, QStringLiteral("t"), s);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(SameDateTime(*read, time));
    }
}
