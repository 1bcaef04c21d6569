/*
 * Checks how candidates are found in recognition text, in a file name and in a timestamp, and how
 * pattern files are read. Collect is the one path every test uses: it runs a source through
 * AppendSourceCandidates, moves the result out of the collector and turns each candidate into a
 * line such as "D Recognition 2021-04-16 00:00:00", so expectations are plain ordered string
 * lists. Built-in patterns come from loading with empty paths. Pattern files are written raw into
 * a fresh temporary folder before Load, so BOMs, line ends and blank lines reach the loader
 * exactly as given.
 */
#include "DateTimeRecognition.h"
#include "Errors.h"
#include "PatternFile.h"
#include "RecognitionTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Lets cases with non-Latin text be written as u"" literals; the literal must end in a null, as
// fromUtf16 reads up to it.
QString U(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The returned order is the collector's order, so tests comparing whole lists also pin which
// source and pattern is searched first.
QStringList Collect(const TRecognitionSource& source, const TRecognitionPatterns& patterns)
{
    TCandidateCollector collector;
    AppendSourceCandidates(source, patterns, collector);
    TDateTimeRecList list;
    collector.TakeInto(list);
    return DescribeCandidates(list);
}

// Pattern files in a folder of their own; a kind without a file keeps its built-in patterns.
class PatternFiles : public testing::Test
{
protected:
    QString DatePath() const { return FDir.filePath(QStringLiteral("date.txt")); }
    QString TimePath() const { return FDir.filePath(QStringLiteral("time.txt")); }

    // ASSERT_TRUE here only leaves this helper, not the calling test, which then goes on to load
    // whatever the file holds.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Each call reads both files again, so a test can rewrite one and load anew; it may throw
    // EPatternFileError.
    TRecognitionPatterns Load() const { return TRecognitionPatterns::Load(DatePath(), TimePath()); }

    // Removed with its contents when the fixture ends, so no pattern file carries over to another
    // test.
    QTemporaryDir FDir;
};
} // namespace

TEST(Recognition, BuiltInPatternsOnRecognitionText)
{
    struct Case
    {
        const char16_t* text;
        QStringList expected;
    };
    // "1999/12/31" gives nothing because the built-in year group only takes 20 followed by two
    // digits. "12:34:56" gives two candidates because both built-in time patterns match, the
    // second one stopping at the minutes.
    const Case cases[] = {
        {u"<t>2021/4/16</t>", {QStringLiteral("D Recognition 2021-04-16 00:00:00")}},
        {u"2021年4月16日", {QStringLiteral("D Recognition 2021-04-16 00:00:00")}},
        // The day needs two digits.
        {u"2021/4/5", {}},
        {u"2021/4/05", {QStringLiteral("D Recognition 2021-04-05 00:00:00")}},
        // Matches, but is no date.
        {u"2021-02-30", {}},
        {u"1999/12/31", {}},
        {u"12:34:56", {QStringLiteral("T Recognition 12:34:56"), QStringLiteral("T Recognition 12:34:00")}},
        {u"9時5分", {QStringLiteral("T Recognition 09:05:00")}},
        {u"25:00", {}},
        // Fullwidth digits are not digits.
        {u"２０２１/04/16 １２:３４", {}},
        {u"2021/04/16 and 2022-12-01",
         {QStringLiteral("D Recognition 2021-04-16 00:00:00"), QStringLiteral("D Recognition 2022-12-01 00:00:00")}},
    };
    // Empty paths load only the built-in patterns.
    const TRecognitionPatterns patterns = TRecognitionPatterns::Load(QString(), QString());
    // The braces fill file name, timestamp and text; a zero timestamp adds no timestamp
    // candidates.
    for (const Case& c : cases)
        EXPECT_EQ(Collect({QString(), 0, U(c.text)}, patterns), c.expected) << U(c.text).toStdString();
}

// Worked values: 1618537372999 ms is 01:42:52.999 UTC, shown without milliseconds; plus two hours
// gives 03:42:52 and minus seven gives 18:42:52 on the day before. Times come pattern by pattern,
// the file name before the text each time. The seconds pattern finds only 10:20:30 in the text.
// The second pattern finds 07:08 in the name, then 10:20 in the text.
TEST(Recognition, OrdersTimestampThenDatesThenTimesWithFileNameFirst)
{
    // 2021-04-16 01:42:52.999 UTC; Berlin is two hours ahead in summer, PDT a fixed seven behind.
    const TRecognitionSource source{QStringLiteral("scan 2021-03-01 07:08.png"), 1618537372999LL,
                                    QStringLiteral("2021/04/16 10:20:30")};
    const QString name = source.FileName;
    const QStringList expected = {
        QStringLiteral("D Timestamp 2021-04-16 03:42:52 ") + name,
        QStringLiteral("T Timestamp 2021-04-16 03:42:52 ") + name,
        QStringLiteral("D Timestamp(UTC) 2021-04-16 01:42:52 ") + name,
        QStringLiteral("T Timestamp(UTC) 2021-04-16 01:42:52 ") + name,
        QStringLiteral("D Timestamp(PDT) 2021-04-15 18:42:52 ") + name,
        QStringLiteral("T Timestamp(PDT) 2021-04-15 18:42:52 ") + name,
        QStringLiteral("D Name 2021-03-01 00:00:00 ") + name,
        QStringLiteral("D Recognition 2021-04-16 00:00:00 ") + name,
        QStringLiteral("T Recognition 10:20:30 ") + name,
        QStringLiteral("T Filename 07:08:00 ") + name,
        QStringLiteral("T Recognition 10:20:00 ") + name,
    };
    EXPECT_EQ(Collect(source, TRecognitionPatterns::Load(QString(), QString())), expected);
}

// 1610254800000 ms is 05:00 UTC: local winter time is one hour ahead, giving 06:00, and PDT seven
// behind gives 22:00 on the ninth. The six candidates are a date and a time for each of the three
// zones, so index 4 is the PDT date.
TEST(Recognition, PdtIsSevenHoursBehindUtcInWinterToo)
{
    // 2021-01-10 05:00:00 UTC.
    const QStringList found = Collect({QString(), 1610254800000LL, QString()}, TRecognitionPatterns::Load({}, {}));
    ASSERT_EQ(found.size(), 6);
    EXPECT_EQ(found[0], QStringLiteral("D Timestamp 2021-01-10 06:00:00"));
    EXPECT_EQ(found[4], QStringLiteral("D Timestamp(PDT) 2021-01-09 22:00:00"));
}

TEST(Recognition, NoTimestampGivesNoTimestampCandidates)
{
    // A negative timestamp counts as no timestamp, just as zero does.
    for (const std::int64_t timestamp : {0LL, -1000LL})
        EXPECT_TRUE(Collect({QString(), timestamp, QString()}, TRecognitionPatterns::Load({}, {})).isEmpty());
}

// The cases show accepted years running from 1900 to 2100, leap days checked, a leading "+" and
// leading zeros allowed, and an empty or non-digit part rejected. Each part is checked for both a
// date and a time.
TEST(Recognition, TryMakeDateAndTime)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* c;
        bool date;
        bool time;
    };
    // The twenty-digit texts are 2021 and 7 plus 2^64, which a number that wraps around would take as valid.
    const Case cases[] = {
        {"2021", "04", "16", true, false},
        {"1900", "1", "1", true, false},
        {"2100", "12", "31", true, false},
        {"1899", "12", "31", false, false},
        {"2101", "1", "1", false, false},
        {"2021", "13", "1", false, false},
        {"2021", "2", "29", false, false},
        {"2020", "02", "29", true, false},
        {"2021", "4", "31", false, false},
        {"+2021", "004", "16", true, false},
        {"2021", "4", "1a", false, false},
        {"", "4", "16", false, false},
        {"99999999999", "1", "1", false, false},
        {"0", "0", "0", false, true},
        {"23", "59", "59", false, true},
        {"24", "0", "0", false, false},
        {"7", "60", "0", false, false},
        {"7", "5", "", false, false},
        {"18446744073709553637", "4", "16", false, false},
        {"18446744073709551623", "5", "0", false, false},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.a), b = QString::fromLatin1(c.b), d = QString::fromLatin1(c.c);
        // A value neither function produces, so a failing call that writes its output anyway is
        // caught below.
        TDateTime date = -5, time = -5;
        EXPECT_EQ(TryMakeDate(a, b, d, date), c.date) << c.a << ' ' << c.b << ' ' << c.c;
        EXPECT_EQ(TryMakeTime(a, b, d, time), c.time) << c.a << ' ' << c.b << ' ' << c.c;
        if (!c.date) {
            EXPECT_EQ(date, -5);
        }
        if (!c.time) {
            EXPECT_EQ(time, -5);
        }
    }
    // A successful parse must equal the Encode functions' value, not merely report success.
    TDateTime value = 0;
    ASSERT_TRUE(TryMakeDate(QStringLiteral("2021"), QStringLiteral("4"), QStringLiteral("16"), value));
    EXPECT_EQ(value, EncodeDate(2021, 4, 16));
    ASSERT_TRUE(TryMakeTime(QStringLiteral("9"), QStringLiteral("05"), QStringLiteral("07"), value));
    EXPECT_EQ(value, EncodeTime(9, 5, 7, 0));
}

TEST(Recognition, StripMillisecondsKeepsTheWholeSecondsOfTheDay)
{
    // The date and the milliseconds are both dropped: 2021-04-16 10:20:30.999 becomes the bare
    // time 10:20:30.
    EXPECT_EQ(StripMilliseconds(EncodeDateTime(2021, 4, 16, 10, 20, 30, 999)), EncodeTime(10, 20, 30, 0));
    EXPECT_EQ(StripMilliseconds(EncodeTime(23, 59, 59, 1)), EncodeTime(23, 59, 59, 0));
}

TEST_F(PatternFiles, CustomTimePatternWithOptionalSeconds)
{
    // The seconds group is optional; when it does not take part, the seconds become zero.
    Write(TimePath(), "(\\d{1,2}):(\\d{2})(?::(\\d{2}))?");
    const TRecognitionPatterns patterns = Load();
    EXPECT_EQ(Collect({QString(), 0, QStringLiteral("at 7:05 and 7:05:09")}, patterns),
              (QStringList{QStringLiteral("T Recognition 07:05:00"), QStringLiteral("T Recognition 07:05:09")}));
}

TEST_F(PatternFiles, GroupOneIsAlwaysTheYear)
{
    // Groups are taken in a fixed order, so "16" is read as the year. That is outside the accepted
    // years, so the match gives no candidate rather than being reordered.
    Write(DatePath(), "(\\d{2})\\.(\\d{2})\\.(\\d{4})");
    EXPECT_TRUE(Collect({QString(), 0, QStringLiteral("16.04.2021")}, Load()).isEmpty());
}

TEST_F(PatternFiles, FileOfBlankLinesLeavesNoDatePatterns)
{
    // A UTF-8 BOM, spaces, a tab and mixed line ends: every line is blank, so no date pattern is
    // loaded.
    Write(DatePath(), "\xEF\xBB\xBF  \r\n\t\r\n\n");
    const TRecognitionPatterns patterns = Load();
    EXPECT_TRUE(patterns.Date.empty());
    // File names are searched with the date patterns too, so with none loaded no Name candidate
    // appears, while timestamp candidates are still there.
    EXPECT_EQ(Collect({QStringLiteral("2021-04-16.png"), 1618537372000LL, QStringLiteral("2021/04/16 10:20")}, patterns)
                  .filter(QStringLiteral(" Name "))
                  .size(),
              0);
    EXPECT_EQ(Collect({QString(), 0, QStringLiteral("2021/04/16 10:20")}, patterns),
              (QStringList{QStringLiteral("T Recognition 10:20:00")}));
}

TEST_F(PatternFiles, LinesAreKeptUnchangedAtAnyLineEnd)
{
    // Lines split at CRLF, lone CR and LF; the empty line is dropped and the BOM is not part of
    // the first pattern.
    Write(DatePath(), "\xEF\xBB\xBF(20\\d\\d)-(\\d\\d)-(\\d\\d) \r\nx\ry\n\nz");
    QStringList patterns;
    for (const TRegEx& pattern : Load().Date)
        patterns.append(pattern.Pattern());
    EXPECT_EQ(patterns, (QStringList{QStringLiteral("(20\\d\\d)-(\\d\\d)-(\\d\\d) "), QStringLiteral("x"),
                                     QStringLiteral("y"), QStringLiteral("z")}));
    // The trailing blank is part of the pattern.
    EXPECT_EQ(Collect({QString(), 0, QStringLiteral("2021-04-16,2021-04-17 ")}, Load()),
              (QStringList{QStringLiteral("D Recognition 2021-04-17 00:00:00")}));
}

// The error names the file and the line as an editor counts it, blank lines included, with the expression
// library's reason and the offset in that line.
TEST_F(PatternFiles, InvalidPatternRaisesNamingItsFileAndLine)
{
    // Gives the message of the first error Load throws, or "(none)" when it loads without one.
    const auto errorOf = [this] {
        try {
            Load();
        } catch (const EPatternFileError& error) {
            return error.Message().toStdString();
        }
        return std::string("(none)");
    };
    Write(TimePath(), "([0-9]\r\n");
    // "([0-9]" is six characters long, so the missing parenthesis is reported at offset 6, its
    // end.
    EXPECT_EQ(errorOf(), (QLatin1Char('"') + TimePath() +
                          QStringLiteral("\", line 1: not a valid regular expression: missing closing parenthesis "
                                         "at offset 6"))
                             .toStdString());
    // The time file is made valid first, so only the date file can raise below.
    Write(TimePath(), "ok\r\n");
    Write(DatePath(), "\xEF\xBB\xBF(\\d)\n \r\n\r\n(\\d)[");
    EXPECT_EQ(errorOf(), (QLatin1Char('"') + DatePath() +
                          QStringLiteral("\", line 4: not a valid regular expression: missing terminating ] for "
                                         "character class at offset 5"))
                             .toStdString());
}

TEST(Recognition, BuiltInPatternsCharacterForCharacter)
{
    // Pins the exact text of the built-in patterns; what they match is checked by the test on
    // recognition text.
    EXPECT_EQ(BuiltInDatePattern(),
              U(u"(20[0-9]{2})[\\/\u5E74\\-](0?[1-9]|1[0-2])[\\/\u6708\\-](0[1-9]|[12][0-9]|3[01])\u65E5?"));
    EXPECT_EQ(BuiltInTimePatterns(),
              (QStringList{U(u"([0-2]?[0-9])[:\uFF1A\u6642]([0-5]?[0-9])[\u5206|:|1]([0-5]?[0-9])\u79D2?"),
                           U(u"([0-2]?[0-9])[:\uFF1A\u6642]([0-5]?[0-9])\u5206?")}));
}

// The recognition document searched as its UTF-8 bytes gives the candidates of the same bytes as text,
// also when they are malformed (then the text they convert to is searched).
TEST(Recognition, Utf8RecognitionBytesGiveTheCandidatesOfTheirText)
{
    const TRecognitionPatterns patterns = TRecognitionPatterns::Load(QString(), QString());
    for (const char* bytes : {"<t>2021\xE5\xB9\xB4"
                              "4\xE6\x9C\x88"
                              "16\xE6\x97\xA5</t> \xF0\x9F\x98\x80"
                              "9\xE6\x99\x82"
                              "5\xE5\x88\x86",
                              "\xEF\xBB\xBF"
                              "2021/04/16 12:34:56",
                              "\xFF"
                              "2021/04/16\xC0\x80"
                              "12:34"}) {
        // Malformed bytes are taken as QString::fromUtf8 converts them, and that text gives the
        // expected list.
        const QString text = QString::fromUtf8(bytes);
        TRecognitionSource fromBytes{QString(), 0, QString()};
        // Only the byte field is filled and Text stays empty, so any candidate found must come
        // from the bytes.
        fromBytes.Utf8Text = bytes;
        const QStringList expected = Collect({QString(), 0, text}, patterns);
        // Guards against an empty list on both sides passing without checking anything.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(Collect(fromBytes, patterns), expected) << bytes;
    }
}
