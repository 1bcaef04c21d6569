#include "EdamTime.h"

TDateTime EdamTimeToUtcDateTime(std::int64_t milliseconds)
{
    return UnixToDateTime(milliseconds / 1000);
}

TDateTime EdamTimeToLocalDateTime(std::int64_t milliseconds)
{
    return UnixToLocalDateTime(milliseconds / 1000);
}
