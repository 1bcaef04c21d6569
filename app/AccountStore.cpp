#include "AccountStore.h"

#include "EnTimestampConst.h"
#include "RuDuduzuUtils.h"

bool IsAccountUserIdText(const QString& idText)
{
    int id = 0;
    return TryStrToInt(idText, id) && id > 0;
}

void StoreAccount(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis)
{
    TIniFile store = OpenAccountStore();
    store.WriteString(idText, QStringLiteral("Raw"), EncryptAccountText(analysis.RawData(), QString()));
    store.WriteDateTime(idText, QStringLiteral("Create"), analysis.TokenAnalysis().CreateTime());
    store.WriteDateTime(idText, QStringLiteral("Expiry"), analysis.TokenAnalysis().ExpirationTime());
    store.WriteString(idText, QStringLiteral("Shard"), analysis.Shard());
}

void EraseStoredAccount(const QString& idText)
{
    OpenAccountStore().EraseSection(idText);
}
