/*
 * Converts the note service's millisecond times to whole-second date-times, in UTC or local time.
 */
#include "EdamTime.h"

TDateTime EdamTimeToUtcDateTime(std::int64_t milliseconds)
{
    return UnixToDateTime(MillisecondsToUnixSeconds(milliseconds));
}

TDateTime EdamTimeToLocalDateTime(std::int64_t milliseconds)
{
    return UnixToLocalDateTime(MillisecondsToUnixSeconds(milliseconds));
}
