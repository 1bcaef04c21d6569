// The OAuth result that a browser hands back: any text is accepted, and reading its parameter text again
// yields the same parameters.
#include "EvernoteOAuthResultAnalysis.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString name = ConsumeFuzzText(input, 32);
    const TEvernoteOAuthResultAnalysis result(ConsumeFuzzText(input, size));
    const TEvernoteOAuthResultAnalysis again(result.RawData());
    FuzzCheck(again.RawData() == result.RawData(), "the parameter text reads back unchanged");
    for (const QString& key : {name, QStringLiteral("oauth_token"), QStringLiteral("edam_noteStoreUrl"),
                               QStringLiteral("edam_userId"), QStringLiteral("edam_shard")}) {
        FuzzCheck(again.GetValue(key) == result.GetValue(key), "a parameter reads back unchanged");
    }
    FuzzCheck(result.TokenAnalysis().Token() == result.Token(), "the analysed token is the oauth_token value");
    result.TokenAnalysis().CreateTime();
    result.TokenAnalysis().ExpirationUTC();
    return 0;
}
