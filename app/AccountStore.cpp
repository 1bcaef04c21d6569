#include "AccountStore.h"

#include "EnTimestampConst.h"
#include "FormatSettings.h"
#include "IniEntry.h"
#include "RuDuduzuUtils.h"

#include <QUrl>

#include <utility>

QString StoredSectionValueName()
{
    return QStringLiteral("Section");
}

bool IsAccountUserIdText(const QString& idText)
{
    int id = 0;
    return TryStrToInt(idText, id) && id > 0 && IniSectionNameReadsBack(idText);
}

bool IsSecureNoteStoreUrl(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    return address.isValid() && address.scheme() == QStringLiteral("https") && !address.host().isEmpty();
}

void StoreAccount(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis)
{
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("Raw"), EncryptAccountText(analysis.RawData(), QString())},
        {QStringLiteral("Create"), DateTimeToStr(analysis.TokenAnalysis().CreateTime())},
        {QStringLiteral("Expiry"), DateTimeToStr(analysis.TokenAnalysis().ExpirationTime())},
        {QStringLiteral("Shard"), analysis.Shard()},
    };
    // A value cut short on reading would leave an account that never loads: refuse the whole account first.
    for (const auto& [name, value] : values) {
        if (!IniValueReadsBack(value))
            throw EIniFileError(
                QStringLiteral("The authorization's \"%1\" would not read back whole from the store.").arg(name));
    }
    TIniFile store = OpenAccountStore();
    for (const auto& [name, value] : values)
        store.WriteString(idText, name, value);
}

void EraseStoredAccount(const QString& idText)
{
    OpenAccountStore().EraseSection(idText);
}
