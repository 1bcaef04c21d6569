/*
 * Checks an authorization handed back, writes and erases account sections in the ini store, and
 * reads a listed connection's id and stored times back. HandBackFault runs its checks in a fixed
 * order and reports the first that fails. StoreAccount checks every value before the store is
 * opened, so a refused account writes nothing. A connection loaded from the store keeps its
 * section name in its RuDuduzuValues under StoredSectionValueName, and AccountUserIdText prefers
 * that name to the id inside the decrypted "Raw" text.
 */
#include "AccountStore.h"

#include "DateTimePatternReader.h"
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
    // TryStrToInt and id > 0 refuse "0", "-3" and "abc". The read-back check then refuses text
    // such as " 42" that would land in another section.
    return TryStrToInt(idText, id) && id > 0 && IniSectionNameReadsBack(idText);
}

bool IsSecureNoteStoreUrl(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    return address.isValid() && address.scheme() == QStringLiteral("https") && !address.host().isEmpty();
}

THandBackFault HandBackFault(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis)
{
    // The first failing check wins: an id of "0" with an http address gives UserId, not StoreUrl.
    if (!IsAccountUserIdText(idText))
        return THandBackFault::UserId;
    if (!IsSecureNoteStoreUrl(analysis.StoreUrl()))
        return THandBackFault::StoreUrl;
    // Without them the account would be stored and listed with made-up dates, and its expiry never known.
    const TEvernoteTokenAnalysis& token = analysis.TokenAnalysis();
    if (!token.HasCreateTime() || !token.HasExpirationTime())
        return THandBackFault::TokenTimes;
    return THandBackFault::None;
}

QString LoadedSectionOf(const TEvernoteFinder& finder)
{
    return finder.RuDuduzuValues().Values(StoredSectionValueName());
}

QString AccountUserIdText(const TEvernoteFinder& finder)
{
    const QString section = LoadedSectionOf(finder);
    if (!section.isEmpty())
        return section;
    // A connection not loaded from the store takes its id from the "edam_userId" parameter of its
    // "Raw" authorization text.
    return TEvernoteOAuthResultAnalysis(finder.RuDuduzuValues().Values(QStringLiteral("Raw")))
        .Values(QStringLiteral("edam_userId"));
}

std::optional<TDateTime> StoredAccountTime(const QString& section, const QString& name)
{
    const QString stored = TIniFile(AccountFilePath()).ReadString(section, name, QString());
    // Written by DateTimeToStr: the short date, and the long time unless it is midnight.
    return ReadDateTimeByPattern(stored, QStringLiteral("c"), FormatSettings());
}

void StoreAccount(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis)
{
    // All four values are built before anything is written, so the read-back check below covers
    // every one of them.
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
    // The store is opened only after every value has passed.
    TIniFile store = OpenAccountStore();
    for (const auto& [name, value] : values)
        store.WriteString(idText, name, value);
}

void EraseStoredAccount(const QString& idText)
{
    // Only the id is needed here, so an account whose "Raw" value cannot be decrypted can still be
    // erased.
    OpenAccountStore().EraseSection(idText);
}
