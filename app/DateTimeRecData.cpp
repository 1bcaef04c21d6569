#include "DateTimeRecData.h"

#include <cmath>
#include <cstdint>

namespace
{
int Sign(double difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

std::int64_t MillisecondOfDay(TDateTime value)
{
    return std::llround(std::fabs(value - std::trunc(value)) * MSecsPerDay);
}
} // namespace

TDateTimeRecData::TDateTimeRecData(TDateTime ADateTime, const QString& APlace, const QString& ASubData, bool AIsDate)
    : FDateTime(ADateTime), FPlace(APlace), FSubData(ASubData), FIsDate(AIsDate)
{
}

std::unique_ptr<TDateTimeRecData> TDateTimeRecData::Clone() const
{
    return std::make_unique<TDateTimeRecData>(FDateTime, FPlace, FSubData, FIsDate);
}

int TDateTimeRecData::Compare(TDateTime BDateTime) const
{
    if (FIsDate) {
        const double mine = std::trunc(FDateTime);
        const double theirs = std::trunc(BDateTime);
        return Sign(mine - theirs);
    }
    const std::int64_t mine = MillisecondOfDay(FDateTime);
    const std::int64_t theirs = MillisecondOfDay(BDateTime);
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}
