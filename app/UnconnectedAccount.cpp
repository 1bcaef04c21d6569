/*
 * Builds the message that Open shows when a note link's user has a stored account that is not
 * connected. AccountOfUser finds the user's connection among those whose Enable() is false, and
 * UnconnectedAccountText then picks a text by that connection's state. For the Created and
 * Connected states, the choice falls back to the stored token's expiry. Every text is looked up in
 * the language file's Dialog section, with the built-in English as the default.
 */
#include "UnconnectedAccount.h"

#include "AccountStore.h"
#include "EnTimestampConst.h"
#include "NoteLink.h"
#include "Ostrel64.Language.h"
#include "RuDuduzuUtils.h"

namespace
{
// The default text stands when the language file has no entry for the key.
QString DialogText(const QString& key, const QString& defaultText)
{
    return LoadLanguageString(LanguageFilePath(), QStringLiteral("Dialog"), key, defaultText);
}

// The reason fills %1 only after the lookup, so a translated text keeps the reason wherever it
// places %1.
QString FailedText(const QString& reason)
{
    // Closing the Accounts dialog loads the accounts again when one of them failed to connect.
    return DialogText(QStringLiteral("UserConnectFailed"),
                      QStringLiteral("The account of this note's user could not connect:\r\n%1\r\n"
                                     "To connect it again, open Tools, Accounts... and close it."))
        .arg(reason);
}

QString NeverConnectedText(const TEvernoteFinder& finder)
{
    // The token comes from the stored "Raw" value of the account's OAuth result.
    const TEvernoteTokenAnalysis token(
        TEvernoteOAuthResultAnalysis(finder.RuDuduzuValues().Values(QStringLiteral("Raw"))).Token());
    // An expiry equal to now already counts as expired. A token with no expiration time, or one
    // still valid, falls through to the unreadable text.
    if (token.HasExpirationTime() && token.ExpirationTime() <= Now())
        return DialogText(QStringLiteral("UserAuthorizationExpired"),
                          QStringLiteral("The authorization of this note's user has expired.\r\n"
                                         "Authorize the account again with Add in Tools, Accounts...."));
    return DialogText(QStringLiteral("UserAuthorizationUnreadable"),
                      QStringLiteral("The stored authorization of this note's user cannot be read.\r\n"
                                     "Authorize the account again with Add in Tools, Accounts...."));
}
} // namespace

std::shared_ptr<TEvernoteFinder> AccountOfUser(const QList<std::shared_ptr<TEvernoteFinder>>& finders, int userId)
{
    for (const auto& finder : finders) {
        // Enabled connections are skipped. The stored user id text is parsed before comparing, and
        // the first match in list order wins.
        if (!finder->Enable() && NoteLinkUserIdValue(AccountUserIdText(*finder)) == userId)
            return finder;
    }
    return nullptr;
}

QString UnconnectedAccountText(const TEvernoteFinder& finder)
{
    switch (finder.ConnectionState()) {
    case TEvernoteFinder::TConnectionState::Connecting:
        return DialogText(QStringLiteral("UserConnecting"),
                          QStringLiteral("The account of this note's user is still connecting.\r\n"
                                         "Open the note again when the user's name shows in the main window."));
    case TEvernoteFinder::TConnectionState::Failed:
        return FailedText(finder.LastError());
    // These two states say nothing about why the account is unusable, so the stored token decides.
    case TEvernoteFinder::TConnectionState::Created:
    case TEvernoteFinder::TConnectionState::Connected:
        break;
    }
    return NeverConnectedText(finder);
}
