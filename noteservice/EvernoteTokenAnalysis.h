#pragma once

#include <QString>

#include "DateTime.h"
#include "StringList.h"

// The note service's authentication token, read as ":"-separated key=value items. Two items have a meaning:
// "C", the token's creation moment, and "E", its expiry moment, each a hexadecimal count of milliseconds
// since 1970-01-01 UTC. Filled once by the constructor; the times are worked out at every read.
class TEvernoteTokenAnalysis
{
public:
    explicit TEvernoteTokenAnalysis(const QString& AToken);

    // The token text, unchanged.
    const QString& Token() const { return FRawToken; }
    // The value of the first item whose key equals AKey without regard to case; empty when none does.
    QString GetItem(const QString& AKey) const;
    QString Item(const QString& AKey) const { return GetItem(AKey); }

    // The creation and expiry moments as local date-times (whole seconds). A missing or malformed item
    // counts as 1970-01-01 00:00:00 UTC.
    TDateTime CreateTime() const;
    TDateTime ExpirationTime() const;
    // The same moments as UTC date-times.
    TDateTime CreateUTC() const;
    TDateTime ExpirationUTC() const;
    // Whether the token carries a creation (an expiry) moment that can be read; without one, the time above is
    // only the stand-in 1970-01-01.
    bool HasCreateTime() const;
    bool HasExpirationTime() const;

private:
    std::int64_t ItemMilliseconds(const QString& AKey) const;

    QString FRawToken;
    TStringList FDataList;
};
