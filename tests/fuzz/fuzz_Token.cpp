// The service's authentication token: any text is read, and its times are worked out without fault.
#include "EvernoteTokenAnalysis.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString key = ConsumeFuzzText(input, 16);
    const TEvernoteTokenAnalysis token(ConsumeFuzzText(input, size));
    token.GetItem(key);
    token.CreateTime();
    token.ExpirationTime();
    token.CreateUTC();
    token.ExpirationUTC();
    return 0;
}
