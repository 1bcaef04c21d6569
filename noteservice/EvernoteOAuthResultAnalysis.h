#pragma once

#include <QString>

#include "EvernoteTokenAnalysis.h"
#include "StringList.h"

// The OAuth result that the browser hands back after an authorization: normally the address of the
// redirect, whose query carries the parameters. Keeps the parameter text (RawData), its "&"-separated
// name=value parameters and an analysis of the token they carry. Any text is accepted; parsing RawData
// again yields the same parameters.
class TEvernoteOAuthResultAnalysis
{
public:
    explicit TEvernoteOAuthResultAnalysis(const QString& AOAuthResult);

    // The parameter text: what lies between the first "?" and the next one (or the end); the whole result
    // when it holds no "?".
    const QString& RawData() const { return FRawData; }
    // The analysis of the "oauth_token" value (of the empty text when there is none).
    const TEvernoteTokenAnalysis& TokenAnalysis() const { return FTokenAnalysis; }
    // The value of the first parameter whose name equals AName without regard to case; empty when none
    // does. Values are returned exactly as they stand, without any decoding.
    QString GetValue(const QString& AName) const;
    QString Values(const QString& AName) const { return GetValue(AName); }

    QString Token() const { return GetValue(QStringLiteral("oauth_token")); }
    QString StoreUrl() const { return GetValue(QStringLiteral("edam_noteStoreUrl")); }
    QString Shard() const { return GetValue(QStringLiteral("edam_shard")); }

private:
    QString FRawData;
    TStringList FParamList;
    TEvernoteTokenAnalysis FTokenAnalysis;
};
