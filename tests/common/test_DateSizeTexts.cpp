/*
 * Tests how dates are shortened by their distance from a reference day, how file sizes are put in
 * B, KB, MB or GB, and how the version text is built. The fixture saves the global format
 * settings, then installs default ones and a fixed clock in SetUp. TearDown restores both, so a
 * test may change a separator without affecting the next one. byAge fixes three formats, from the
 * time-only one to the full one with the year.
 */
#include "DateSizeTexts.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "VersionText.h"

#include <gtest/gtest.h>

namespace
{
// Fixed separators ("/", ":", ",") and a fixed now: 2024-06-15 10:30.
class DateSizeTextsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings{});
        SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 10, 30, 0, 0); });
    }
    void TearDown() override
    {
        SetNowProvider({});
        SetFormatSettings(FSaved);
    }

    TFormatSettings FSaved;
};

QString byAge(TDateTime value, TDateTime reference = 0, bool hide = false)
{
    return FormatDateTimeByAge(value, reference, hide, QStringLiteral("h:nn"), QStringLiteral("m/dd hh:nn"),
                               QStringLiteral("yyyy/mm/dd hh:nn"));
}
} // namespace

TEST_F(DateSizeTextsTest, FormatDateTimeByAgeChoosesTheFormatByDistance)
{
    // A reference of 0 means the fixed now: 8:05 and 22:00 on 2024-06-15 share its day and take
    // the time-only format.
    EXPECT_EQ(byAge(EncodeDateTime(2024, 6, 15, 8, 5, 0, 0)), QStringLiteral("8:05"));
    EXPECT_EQ(byAge(EncodeDateTime(2024, 6, 15, 22, 0, 0, 0)), QStringLiteral("22:00"));
    // One day back takes the month-day format, and a date in the year before takes the full
    // format.
    EXPECT_EQ(byAge(EncodeDateTime(2024, 6, 14, 23, 59, 0, 0)), QStringLiteral("6/14 23:59"));
    EXPECT_EQ(byAge(EncodeDateTime(2023, 12, 31, 12, 0, 0, 0)), QStringLiteral("2023/12/31 12:00"));
    // A given reference replaces now: midnight on the reference's own day prints as 0:00.
    EXPECT_EQ(byAge(EncodeDate(2020, 1, 1), EncodeDateTime(2020, 1, 1, 10, 0, 0, 0)), QStringLiteral("0:00"));
}

TEST_F(DateSizeTextsTest, FormatDateTimeByAgeHidesOnlyWhenAsked)
{
    EXPECT_EQ(byAge(0, 0, true), QString());
    EXPECT_EQ(byAge(-1.5, 0, true), QString());
    // Without hiding, 0 prints as 1899/12/30 00:00, far from the fixed now and so in full; only
    // hiding turns 0 and negative values into empty text.
    EXPECT_EQ(byAge(0, 0, false), QStringLiteral("1899/12/30 00:00"));
}

TEST_F(DateSizeTextsTest, DateToShortStrShowsTheYearOnlyWhenItDiffers)
{
    // Reference 0 again means now; 2024 matches now's year, so the year is left out.
    EXPECT_EQ(DateToShortStr(EncodeDate(2024, 3, 5), 0), QStringLiteral("3/05"));
    EXPECT_EQ(DateToShortStr(EncodeDate(2019, 3, 5), 0), QStringLiteral("2019/03/05"));
    EXPECT_EQ(DateToShortStr(EncodeDate(2019, 3, 5), EncodeDate(2019, 12, 31)), QStringLiteral("3/05"));
    // A negative reference is a date of its own, not "today".
    EXPECT_EQ(DateToShortStr(EncodeDate(1899, 5, 1), -1), QStringLiteral("5/01"));
    // FormatSettings() hands out the shared settings for change; TearDown puts the saved ones
    // back.
    FormatSettings().DateSeparator = QStringLiteral(".");
    EXPECT_EQ(DateToShortStr(EncodeDate(2019, 3, 5), 0), QStringLiteral("2019.03.05"));
}

TEST_F(DateSizeTextsTest, FileSizeToStrUnitsAndRounding)
{
    struct Case
    {
        qint64 size;
        bool mb, gb, noBlank;
        const char* expected;
    };
    // Up to 1024 bytes stays in B, and one byte more is rounded up to KB: 1536 bytes is 1.5 KB and
    // prints as 2 KB, and 5000000000 bytes is 4,882,812.5 KB and prints as 4,882,813. Exactly
    // 1,000 KB or 1,000 MB stays in the smaller unit when the larger one is allowed; one byte more
    // switches. -1 gives empty text whatever the flags.
    const Case cases[] = {
        {0, false, false, false, "0 B"},
        {1024, false, false, false, "1024 B"},
        {1025, false, false, false, "2 KB"},
        {1536, false, false, false, "2 KB"},
        {2048, false, false, false, "2 KB"},
        {5000000000, false, false, false, "4,882,813 KB"},
        {-1, false, false, false, ""},
        {-1, true, true, false, ""},
        {1024000, true, false, false, "1,000 KB"},
        {1024001, true, false, false, "2 MB"},
        {2048000, true, false, false, "2 MB"},
        {2050048, true, false, false, "2 MB"},
        {1024000000, true, true, false, "1,000 MB"},
        {1024000001, true, true, false, "2 GB"},
        {2049024000, true, true, false, "2 GB"},
        {5000000000, false, true, false, "5 GB"}, // GB without MB
        {1025, false, false, true, "2KB"},
        {7, false, false, true, "7B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSizeToStr(c.size, c.mb, c.gb, c.noBlank), QString::fromUtf8(c.expected))
            << c.size << ' ' << c.mb << c.gb << c.noBlank;
    }
    FormatSettings().ThousandSeparator = QStringLiteral(".");
    EXPECT_EQ(FileSizeToStr(5000000000), QStringLiteral("4.882.813 KB"));
}

TEST(VersionText, FileVersionFromTheBuildAndSuffixByWordSize)
{
    // The file version is the build's version text with a fourth part of 0, and the suffix is
    // added only on a 64-bit build.
    const QString version = QStringLiteral(TEMPRIL_VERSION_TEXT ".0");
    EXPECT_EQ(GetExeFileVersion(), version);
    EXPECT_EQ(IsBuild64(), sizeof(void*) == 8);
    EXPECT_EQ(GetVersionText(QStringLiteral("(x64)"), QString()),
              version + (IsBuild64() ? QStringLiteral("(x64)") : QString()));
}
