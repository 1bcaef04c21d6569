/*
 * Holds one candidate. It compares by a key that depends on its kind: whole days for a date,
 * milliseconds of the day for a time.
 */
#include "DateTimeRecData.h"

#include <cmath>

TDateTimeRecData::TDateTimeRecData(TDateTime ADateTime, const QString& APlace, const QString& ASubData, bool AIsDate)
    : FDateTime(ADateTime), FPlace(APlace), FSubData(ASubData), FIsDate(AIsDate)
{
}

std::unique_ptr<TDateTimeRecData> TDateTimeRecData::Clone() const
{
    return std::make_unique<TDateTimeRecData>(FDateTime, FPlace, FSubData, FIsDate);
}

double TDateTimeRecData::KeyOf(TDateTime value) const
{
    if (FIsDate)
        return std::trunc(value);
    // The fraction is taken absolute, so -1.25 and 1.25 both give a quarter day. llround keeps a
    // fraction stored as 0.4999… from losing a millisecond.
    return static_cast<double>(std::llround(std::fabs(value - std::trunc(value)) * MSecsPerDay));
}

int TDateTimeRecData::Compare(TDateTime BDateTime) const
{
    const double mine = KeyOf(FDateTime);
    const double theirs = KeyOf(BDateTime);
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}
