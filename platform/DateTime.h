#pragma once

#include <cstdint>
#include <functional>

// A date-time as the system counts it: whole days since 1899-12-30, the fraction being the time of day.
// Negative values count back from that day, the fraction still being the time of day (-1.25 is
// 1899-12-29 06:00).
using TDateTime = double;

// Days between 1899-12-30 and 1970-01-01.
inline constexpr double UnixDateDelta = 25569.0;
inline constexpr double MSecsPerDay = 86400000.0;
inline constexpr double SecsPerDay = 86400.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Date and time parts to a TDateTime; false when a part is out of range (years 1 to 9999).
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// The same, raising EConvertError when a part is out of range.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

// The parts of a TDateTime, the time rounded to the nearest millisecond.
struct TDateTimeParts
{
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
    bool operator==(const TDateTimeParts&) const = default;
};
TDateTimeParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// 1 = Sunday … 7 = Saturday.
int DayOfWeek(TDateTime value);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// The date of one value with the time of another.
TDateTime CombineDateTime(TDateTime datePart, TDateTime timePart);
// Equal to the millisecond.
bool SameDateTime(TDateTime a, TDateTime b);

// Seconds since 1970-01-01 UTC to the local date-time, by the local zone's rules at that instant.
TDateTime UnixToLocalDateTime(std::int64_t unixSeconds);
// A local date-time (whole seconds) to seconds since 1970-01-01 UTC. A local time that occurs twice counts
// as standard time, that is the later of the two instants; one that does not occur raises EConvertError.
// Local time is UTC plus the zone's offset at that instant in both directions, leap-second zones included.
std::int64_t LocalDateTimeToUnix(TDateTime local);
// A UTC date-time to seconds since 1970 and back, without any zone.
TDateTime UnixToDateTime(std::int64_t unixSeconds);
std::int64_t DateTimeToUnix(TDateTime value);
// The second since 1970 that a count of milliseconds since 1970 falls in: rounded down, so that an instant
// before 1970 belongs to the second that began before it. Defined for every value, the lowest included.
std::int64_t MillisecondsToUnixSeconds(std::int64_t unixMilliseconds);

// The current local date-time. Tests replace the source with SetNowProvider.
TDateTime Now();
// Replaces the clock behind Now(); an empty function restores the real clock.
void SetNowProvider(std::function<TDateTime()> provider);
