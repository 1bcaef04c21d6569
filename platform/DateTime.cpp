/*
 * Converts between the day-count date-time, calendar parts, Unix seconds and the clock. Dates pass
 * through a day number counting 0001-01-01 as day 1, shifted by DateDelta. Times become
 * milliseconds of the day, rounded in toTimeStamp, which every decoder shares so that a time
 * rounding up to midnight carries into the next day. Now consults a replaceable provider under a
 * mutex before reading the system clock.
 */
#include "DateTime.h"

#include "Errors.h"

#include <cmath>
#include <ctime>
#include <mutex>

namespace
{
// Day number of 1899-12-30 when 0001-01-01 is day 1 (proleptic Gregorian calendar).
constexpr std::int64_t DateDelta = 693594;

std::int64_t daysFromCivil(int year, int month, int day)
{
    // Days since 0001-01-01 (day 1).
    std::int64_t y = year - 1;
    // Adds the leap days of the years before year. For year 2001: 2000*365+500-20+5 = 730485, and
    // January 1 makes day 730486, which is 36892 after DateDelta.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m) {
        days += DaysInMonth(year, m);
    }
    return days + day;
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    // days: since 0001-01-01 as day 1.
    std::int64_t d = days - 1;
    // Splits the day index into 400-, 100-, 4- and 1-year cycles of 146097, 36524, 1461 and 365
    // days.
    const std::int64_t n400 = d / 146097;
    d %= 146097;
    std::int64_t n100 = d / 36524;
    // The last index of a 400-year cycle (146096) gives n100 = 4. Capping at 3 leaves 36524 days,
    // which ends as day 366 of a leap year; the n1 cap does the same for the fourth year of a
    // 4-year cycle.
    if (n100 == 4) {
        n100 = 3;
    }
    d -= n100 * 36524;
    const std::int64_t n4 = d / 1461;
    d %= 1461;
    std::int64_t n1 = d / 365;
    if (n1 == 4) {
        n1 = 3;
    }
    d -= n1 * 365;
    year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    month = 1;
    while (d >= DaysInMonth(year, month)) {
        d -= DaysInMonth(year, month);
        ++month;
    }
    day = static_cast<int>(d + 1);
}

// Day number (0001-01-01 = 1) and milliseconds of the day for a TDateTime, rounded to the millisecond.
struct TimeStamp
{
    std::int64_t Days;
    std::int64_t Ms;
};

TimeStamp toTimeStamp(TDateTime value)
{
    // The absolute fraction is the time even for negative values: -1.25 truncates to -1 with
    // fraction 0.25, that is 06:00 on 1899-12-29.
    const double whole = std::trunc(value);
    const auto msPerDay = static_cast<std::int64_t>(MSecsPerDay);
    TimeStamp stamp{static_cast<std::int64_t>(whole) + DateDelta,
                    static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * MSecsPerDay))};
    if (stamp.Ms >= msPerDay) {
        // A time that rounds up to midnight belongs to the next day, for negative values too.
        stamp.Ms -= msPerDay;
        ++stamp.Days;
    }
    return stamp;
}

std::mutex nowMutex;
std::function<TDateTime()> nowProvider;

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    return days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    // DaysInMonth is reached only after month passed its range check, so its table is never
    // indexed out of bounds.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    result = static_cast<double>(daysFromCivil(year, month, day) - DateDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 ||
        msec >= 1000) {
        return false;
    }
    // For 06:00:00.000 this gives 21600000 / 86400000 = 0.25.
    result = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) {
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    }
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result)) {
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    }
    return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return CombineDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec));
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    const TimeStamp stamp = toTimeStamp(value);
    TDateTimeParts parts;
    civilFromDays(stamp.Days, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(stamp.Ms / 3600000);
    parts.Minute = static_cast<int>(stamp.Ms / 60000 % 60);
    parts.Second = static_cast<int>(stamp.Ms / 1000 % 60);
    parts.MSec = static_cast<int>(stamp.Ms % 1000);
    return parts;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    const TDateTimeParts p = DecodeDateTime(value);
    year = p.Year;
    month = p.Month;
    day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    const TDateTimeParts p = DecodeDateTime(value);
    hour = p.Hour;
    minute = p.Minute;
    second = p.Second;
    msec = p.MSec;
}

int DayOfWeek(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    // Day 1 (0001-01-01) gives 1 % 7 + 1 = 2, Monday in the 1 = Sunday numbering.
    const std::int64_t days = daysFromCivil(p.Year, p.Month, p.Day);
    // 0001-01-01 was a Monday.
    return static_cast<int>((days % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    return EncodeDate(p.Year, p.Month, p.Day);
}

TDateTime TimeOf(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    return EncodeTime(p.Hour, p.Minute, p.Second, p.MSec);
}

TDateTime CombineDateTime(TDateTime datePart, TDateTime timePart)
{
    const double date = std::trunc(datePart);
    // The time is applied away from zero for negative dates: date -1 with time 0.25 gives -1.25,
    // not -0.75.
    const double time = std::fabs(timePart - std::trunc(timePart));
    return date >= 0 ? date + time : date - time;
}

bool SameDateTime(TDateTime a, TDateTime b)
{
    const TimeStamp x = toTimeStamp(a);
    const TimeStamp y = toTimeStamp(b);
    return x.Days == y.Days && x.Ms == y.Ms;
}

TDateTime UnixToDateTime(std::int64_t unixSeconds)
{
    // Rounds days down for negative input so that secs stays in 0..86399. -1 gives day -1 and
    // 86399 seconds, that is 1969-12-31 23:59:59.
    const std::int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
    const std::int64_t secs = unixSeconds - days * 86400;
    return CombineDateTime(static_cast<double>(days) + UnixDateDelta, secs / SecsPerDay);
}

std::int64_t DateTimeToUnix(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    const std::int64_t days =
        daysFromCivil(p.Year, p.Month, p.Day) - DateDelta - static_cast<std::int64_t>(UnixDateDelta);
    // Milliseconds are dropped, and DecodeDateTime has already rounded the time to the nearest
    // millisecond.
    return days * 86400 + p.Hour * 3600 + p.Minute * 60 + p.Second;
}

std::int64_t MillisecondsToUnixSeconds(std::int64_t unixMilliseconds)
{
    const std::int64_t seconds = unixMilliseconds / 1000;
    // Division truncates toward zero, so -1500 gives -1 with remainder -500, corrected to -2.
    return unixMilliseconds % 1000 < 0 ? seconds - 1 : seconds;
}

TDateTime Now()
{
    {
        std::lock_guard lock(nowMutex);
        // The provider runs with the mutex held, so it must not call Now or SetNowProvider itself.
        if (nowProvider) {
            return nowProvider();
        }
    }
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    const TDateTime local = UnixToLocalDateTime(ts.tv_sec);
    // The local date and second come from tv_sec, and the milliseconds from tv_nsec are added to
    // the time: 123456789 ns adds 123 ms.
    return CombineDateTime(local, TimeOf(local) + (ts.tv_nsec / 1000000) / MSecsPerDay);
}

void SetNowProvider(std::function<TDateTime()> provider)
{
    std::lock_guard lock(nowMutex);
    nowProvider = std::move(provider);
}
