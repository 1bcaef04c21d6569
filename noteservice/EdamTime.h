#pragma once

#include <cstdint>

#include "DateTime.h"

// The note service counts time in milliseconds since 1970-01-01 00:00 UTC. These keep whole seconds only:
// the second the time falls in, so that a time before 1970 stays on its side of every second.

// The UTC date-time of a service time.
TDateTime EdamTimeToUtcDateTime(std::int64_t milliseconds);
// The local date-time of a service time, by the time-zone rules in force at that instant.
TDateTime EdamTimeToLocalDateTime(std::int64_t milliseconds);
