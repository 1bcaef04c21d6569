/*
 * Turns an OAuth redirect result into its parameter text and an "&"-separated name=value list. The
 * constructor then builds the token analysis from the list's "oauth_token" value.
 */
#include "EvernoteOAuthResultAnalysis.h"

namespace
{
QString ParameterText(const QString& result)
{
    const qsizetype first = result.indexOf(QLatin1Char('?'));
    if (first < 0) {
        return result;
    }
    // For "cb?a=1&b=2?x", first is 2 and second is 10, so the text is mid(3, 7), which is
    // "a=1&b=2"; anything after a second "?" is dropped.
    const qsizetype second = result.indexOf(QLatin1Char('?'), first + 1);
    return second < 0 ? result.mid(first + 1) : result.mid(first + 1, second - first - 1);
}

TStringList ParameterList(const QString& text)
{
    TStringList list;
    list.Delimiter = QLatin1Char('&');
    list.StrictDelimiter = true;
    list.SetDelimitedText(text);
    return list;
}
} // namespace

// The members are initialised in their declaration order (FRawData, FParamList, FTokenAnalysis),
// which lets each one be built from the one before it.
TEvernoteOAuthResultAnalysis::TEvernoteOAuthResultAnalysis(const QString& AOAuthResult)
    : FRawData(ParameterText(AOAuthResult)), FParamList(ParameterList(FRawData)),
      FTokenAnalysis(FParamList.Values(QStringLiteral("oauth_token")))
{
}

QString TEvernoteOAuthResultAnalysis::GetValue(const QString& AName) const
{
    return FParamList.Values(AName);
}
