#include "DateTime.h"
#include "Errors.h"
#include "TestHelpers.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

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

// Milliseconds belong to the second they fall in, before 1970 as after it, down to the lowest count.
TEST(DateTime, MillisecondsBelongToTheSecondTheyFallIn)
{
    constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {Lowest, -9223372036854776LL},
        {Lowest + 808, -9223372036854775LL},
        {-1001, -2},
        {-1000, -1},
        {-999, -1},
        {-1, -1},
        {0, 0},
        {1, 0},
        {999, 0},
        {1000, 1},
        {Highest, 9223372036854775LL},
    };
    for (const auto& [milliseconds, seconds] : cases)
        EXPECT_EQ(MillisecondsToUnixSeconds(milliseconds), seconds) << milliseconds;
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

namespace
{
// A local date-time of a zone and the instant it stands for; no instant when the local time does not exist.
struct ZoneCase
{
    const char* Zone;
    TDateTimeParts Local;
    std::optional<std::int64_t> Unix;
};

TDateTime Encode(const TDateTimeParts& p)
{
    return EncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MSec);
}
} // namespace

// Local times that occur twice are the later instant (after the clocks go back), whatever the zone calls
// daylight saving; those skipped raise. Dublin marks its winter time as the daylight-saving one; Lord Howe
// moves by half an hour; Kolkata and Moscow changed their offsets for good; right/ zones count leap seconds.
TEST(DateTime, LocalTimesOfEveryKindOfZone)
{
    const ZoneCase cases[] = {
        {"America/New_York", {2024, 11, 3, 1, 30, 0, 0}, 1730615400},
        {"America/New_York", {2024, 3, 10, 2, 30, 0, 0}, std::nullopt},
        {"America/New_York", {2024, 7, 1, 12, 0, 0, 0}, 1719849600},
        {"Europe/Berlin", {2024, 10, 27, 2, 30, 0, 0}, 1729992600},
        {"Europe/Berlin", {2024, 3, 31, 2, 30, 0, 0}, std::nullopt},
        {"Europe/Dublin", {2024, 10, 27, 1, 30, 0, 0}, 1729992600},
        {"Europe/Dublin", {2024, 3, 31, 1, 30, 0, 0}, std::nullopt},
        {"Europe/Dublin", {2024, 7, 1, 12, 0, 0, 0}, 1719831600},
        {"Eire", {2024, 10, 27, 1, 30, 0, 0}, 1729992600},
        {"Australia/Lord_Howe", {2024, 4, 7, 1, 45, 0, 0}, 1712416500},
        {"Australia/Lord_Howe", {2024, 10, 6, 2, 15, 0, 0}, std::nullopt},
        {"Asia/Kolkata", {2024, 6, 1, 12, 0, 0, 0}, 1717223400},
        {"Asia/Kolkata", {1945, 10, 14, 23, 45, 0, 0}, -764142300},
        {"Asia/Kolkata", {1942, 9, 1, 0, 15, 0, 0}, std::nullopt},
        {"Europe/Moscow", {2014, 10, 26, 1, 30, 0, 0}, 1414276200},
        {"Europe/Moscow", {2011, 3, 27, 2, 30, 0, 0}, std::nullopt},
        {"right/Europe/Berlin", {2024, 10, 27, 2, 30, 0, 0}, 1729992600},
        {"right/Europe/Berlin", {2024, 3, 31, 2, 30, 0, 0}, std::nullopt},
        {"right/Europe/Berlin", {2024, 7, 1, 14, 0, 0, 0}, 1719835200},
    };
    for (const ZoneCase& c : cases) {
        // Without its file the C library would quietly take UTC (right/ zones come with Debian's tzdata).
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(c.Zone))) << c.Zone;
        const TScopedZone zone(c.Zone);
        const TDateTime local = Encode(c.Local);
        if (!c.Unix) {
            EXPECT_THROW(LocalDateTimeToUnix(local), EConvertError) << c.Zone << ' ' << c.Local.Year;
            continue;
        }
        EXPECT_EQ(LocalDateTimeToUnix(local), *c.Unix) << c.Zone << ' ' << c.Local.Year;
        EXPECT_EQ(DecodeDateTime(UnixToLocalDateTime(*c.Unix)), c.Local) << c.Zone << ' ' << c.Local.Year;
    }
}

// Far from the railway age and beyond the last rule of the database, both directions still agree.
TEST(DateTime, LocalTimesOfFarYears)
{
    const ZoneCase cases[] = {
        {"America/New_York", {1700, 6, 15, 7, 38, 54, 0}, -8506034704},
        {"America/New_York", {2200, 6, 15, 8, 34, 56, 0}, 7272419696},
        {"Europe/Berlin", {1700, 6, 15, 13, 28, 24, 0}, -8506034704},
        {"Europe/Dublin", {1700, 6, 15, 12, 9, 35, 0}, -8506034704},
        {"Australia/Lord_Howe", {1700, 6, 15, 23, 11, 16, 0}, -8506034704},
        {"Australia/Lord_Howe", {2200, 6, 15, 23, 4, 56, 0}, 7272419696},
        {"Asia/Kolkata", {1700, 6, 15, 18, 28, 24, 0}, -8506034704},
        {"Europe/Moscow", {1700, 6, 15, 15, 5, 13, 0}, -8506034704},
        {"right/Europe/Berlin", {2200, 6, 15, 14, 34, 56, 0}, 7272419696},
    };
    for (const ZoneCase& c : cases) {
        const TScopedZone zone(c.Zone);
        EXPECT_EQ(DecodeDateTime(UnixToLocalDateTime(*c.Unix)), c.Local) << c.Zone << ' ' << c.Local.Year;
        EXPECT_EQ(LocalDateTimeToUnix(Encode(c.Local)), *c.Unix) << c.Zone << ' ' << c.Local.Year;
    }
}

namespace
{
// The zones of the system's database: every file under the zone folder that is a compiled zone.
std::vector<std::string> SystemZones()
{
    std::vector<std::string> zones;
    const QString root = QStringLiteral("/usr/share/zoneinfo/");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.read(4) == "TZif")
            zones.push_back(file.fileName().mid(root.size()).toStdString());
    }
    return zones;
}

// Instants around every change of offset in the given span, found by stepping and halving.
std::vector<std::int64_t> ChangesOfOffset(std::int64_t from, std::int64_t to)
{
    constexpr std::int64_t Step = 6 * 3600;
    const auto offset = [](std::int64_t t) { return UnixToLocalDateTime(t) - UnixToDateTime(t); };
    std::vector<std::int64_t> instants;
    TDateTime before = offset(from);
    for (std::int64_t t = from; t < to; t += Step) {
        const TDateTime after = offset(t + Step);
        if (std::exchange(before, after) == after)
            continue;
        std::int64_t low = t, high = t + Step;
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            (offset(middle) == offset(low) ? low : high) = middle;
        }
        for (const std::int64_t near : {high - 1801, high - 1, high, high + 1799})
            instants.push_back(near);
    }
    return instants;
}
} // namespace

// In every zone of the system, the local time of an instant converts back to that instant, or to the later
// instant of a local time that occurs twice.
TEST(DateTime, BothDirectionsAgreeInEveryZoneOfTheSystem)
{
    const std::vector<std::string> zones = SystemZones();
    ASSERT_FALSE(zones.empty());
    for (const std::string& name : zones) {
        const TScopedZone zone(name);
        std::vector<std::int64_t> instants = ChangesOfOffset(1704067200, 1735689600); // 2024
        const std::vector<std::int64_t> old = ChangesOfOffset(631152000, 662688000);  // 1990
        instants.insert(instants.end(), old.begin(), old.end());
        for (const std::int64_t far : {-8506034704LL, -2208988800LL, 0LL, 7272419696LL})
            instants.push_back(far);
        for (const std::int64_t t : instants) {
            const TDateTime local = UnixToLocalDateTime(t);
            std::int64_t back = 0;
            ASSERT_NO_THROW(back = LocalDateTimeToUnix(local)) << name << ' ' << t;
            EXPECT_GE(back, t) << name;
            EXPECT_TRUE(SameDateTime(UnixToLocalDateTime(back), local)) << name << ' ' << t;
        }
    }
}

TEST(DateTime, NowProviderReplacesTheClock)
{
    SetNowProvider([] { return 45000.5; });
    EXPECT_DOUBLE_EQ(Now(), 45000.5);
    SetNowProvider({});
    EXPECT_GT(Now(), 46000.0);
}
