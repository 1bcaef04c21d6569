#include "DateTime.h"
#include "Errors.h"

#include <gtest/gtest.h>

TEST(DateTime, EncodesAndDecodesAcrossTheEpochs)
{
    struct Case
    {
        int y, m, d, h, n, s, ms;
        double value;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},     {1899, 12, 29, 6, 0, 0, 0, -1.25}, {1970, 1, 1, 0, 0, 0, 0, 25569.0},
        {2000, 2, 29, 12, 0, 0, 0, 36585.5}, {1, 1, 1, 0, 0, 0, 0, -693593.0},  {9999, 12, 31, 0, 0, 0, 0, 2958465.0},
    };
    for (const Case& c : cases) {
        const TDateTime v = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms);
        EXPECT_DOUBLE_EQ(v, c.value) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(DecodeDateTime(v), (TDateTimeParts{c.y, c.m, c.d, c.h, c.n, c.s, c.ms}));
    }
}

TEST(DateTime, RejectsPartsOutOfRange)
{
    TDateTime v = 0;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, v));
    EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
}

TEST(DateTime, RoundsToTheMillisecondAndCarriesMidnight)
{
    const TDateTime almostMidnight = EncodeDate(2024, 3, 31) + (MSecsPerDay - 0.4) / MSecsPerDay;
    EXPECT_EQ(DecodeDateTime(almostMidnight), (TDateTimeParts{2024, 4, 1, 0, 0, 0, 0}));
}

TEST(DateTime, WeekdayStartsOnSunday)
{
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1); // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // a Saturday
}

// The tests run with TZ=Europe/Berlin: CET (+1) in winter, CEST (+2) from the last Sunday of March.
TEST(DateTime, LocalConversionFollowsTheRulesOfThatDate)
{
    EXPECT_TRUE(SameDateTime(UnixToLocalDateTime(0), EncodeDateTime(1970, 1, 1, 1, 0, 0, 0)));
    EXPECT_TRUE(SameDateTime(UnixToLocalDateTime(1719835200), EncodeDateTime(2024, 7, 1, 14, 0, 0, 0)));
    EXPECT_EQ(LocalDateTimeToUnix(EncodeDateTime(2024, 7, 1, 14, 0, 0, 0)), 1719835200);
    EXPECT_EQ(LocalDateTimeToUnix(EncodeDateTime(2024, 1, 1, 0, 0, 0, 0)), 1704063600);
}

TEST(DateTime, AmbiguousLocalTimeCountsAsStandardTime)
{
    // 2024-10-27 02:30 happens twice in Berlin; standard time (+1) is the later instant, 01:30 UTC.
    EXPECT_EQ(LocalDateTimeToUnix(EncodeDateTime(2024, 10, 27, 2, 30, 0, 0)), 1729992600);
}

TEST(DateTime, NonexistentLocalTimeRaises)
{
    EXPECT_THROW(LocalDateTimeToUnix(EncodeDateTime(2024, 3, 31, 2, 30, 0, 0)), EConvertError);
    EXPECT_NO_THROW(LocalDateTimeToUnix(EncodeDateTime(2024, 3, 31, 3, 0, 0, 0)));
}

TEST(DateTime, NowProviderReplacesTheClock)
{
    SetNowProvider([] { return 45000.5; });
    EXPECT_DOUBLE_EQ(Now(), 45000.5);
    SetNowProvider({});
    EXPECT_GT(Now(), 46000.0);
}
