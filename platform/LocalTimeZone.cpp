// Conversions between UTC instants and local date-times by the C library's rules for the local zone.
#include "DateTime.h"

#include "Errors.h"

#include <ctime>
#include <optional>
#include <set>

namespace
{
// The local zone's offset from UTC at an instant. Both directions read the zone only through this, and
// take local time as UTC plus this offset: the C library's own broken-down fields are not used, since in a
// zone that counts leap seconds they lag UTC plus the offset by those seconds, and the note service's times
// count none. So each direction reads back what the other gives, in every zone.
long OffsetAt(std::int64_t unixSeconds)
{
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        throw EConvertError(QStringLiteral("Time out of range"));
    }
    return local.tm_gmtoff;
}

// The offsets in force at the instants whose local time could read as this wall-clock time (seconds of the
// local date-time read as UTC). No zone's offset reaches 30 hours; hourly probes over that reach find every
// offset in force for an hour or more, and the instants the found offsets point at add any shorter one.
std::set<long> OffsetsAround(std::int64_t wallClock)
{
    constexpr std::int64_t Hour = 3600;
    constexpr std::int64_t Reach = 30 * Hour;
    std::set<long> offsets;
    for (std::int64_t shift = -Reach; shift <= Reach; shift += Hour) {
        offsets.insert(OffsetAt(wallClock + shift));
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const long offset : std::set<long>(offsets)) {
            grew = offsets.insert(OffsetAt(wallClock - offset)).second || grew;
        }
    }
    return offsets;
}
} // namespace

TDateTime UnixToLocalDateTime(std::int64_t unixSeconds)
{
    return UnixToDateTime(unixSeconds + OffsetAt(unixSeconds));
}

std::int64_t LocalDateTimeToUnix(TDateTime local)
{
    const std::int64_t wallClock = DateTimeToUnix(local);
    std::optional<std::int64_t> latest;
    for (const long offset : OffsetsAround(wallClock)) {
        const std::int64_t candidate = wallClock - offset;
        // A local time that occurs twice is the later instant, the one after the clocks went back, whichever
        // reading the zone calls daylight saving.
        if (candidate + OffsetAt(candidate) == wallClock && (!latest || candidate > *latest)) {
            latest = candidate;
        }
    }
    if (!latest) {
        throw EConvertError(QStringLiteral("The local time does not exist in this time zone"));
    }
    return *latest;
}
