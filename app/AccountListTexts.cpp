/*
 * Supplies the Accounts dialog's texts, each looked up by section and key in the language file
 * through one helper, with an English default passed along for when the file lacks it. The refusal
 * text is chosen by the kind of fault.
 */
#include "AccountListTexts.h"

#include "AccountStore.h"
#include "EnTimestampConst.h"
#include "Ostrel64.Language.h"

namespace
{
QString LanguageText(const QString& section, const QString& key, const QString& defaultText)
{
    return LoadLanguageString(LanguageFilePath(), section, key, defaultText);
}
} // namespace

QString OAuthStartText()
{
    return LanguageText(QStringLiteral("Dialog"), QStringLiteral("OAuthStart"),
                        QStringLiteral("Open the authentication URL in your default browser.\r\n"
                                       "Keep this window open until the authentication is complete."));
}

QString OAuthUrlCopyText()
{
    // The key's spelling, capital O included, is what language files carry.
    return LanguageText(QStringLiteral("Dialog"), QStringLiteral("OAuthUrlCOpy"),
                        QStringLiteral("Copy the authentication URL to the clipboard.\r\n"
                                       "Keep this window open until the authentication is complete."));
}

QString OAuthReleaseText()
{
    // The services address is part of the default only, so a text found in the language file is
    // used as it stands, without the address added.
    return LanguageText(QStringLiteral("Dialog"), QStringLiteral("OAuthRelease"),
                        QStringLiteral("Can I remove the OAuth Token?\r\n"
                                       "Revoke your access with Evernote's authentication service separately.\r\n") +
                            QStringLiteral(TEMPRIL_AUTHORIZED_SERVICES_URL));
}

QString AccountStateExpiryOfTermText()
{
    // State texts are looked up in the "String" section, while the boxes' texts come from
    // "Dialog".
    return LanguageText(QStringLiteral("String"), QStringLiteral("AccountStateExpiryOfTerm"),
                        QStringLiteral("(expiry of a term)"));
}

QString AccountStateAuthFailedText()
{
    return LanguageText(QStringLiteral("String"), QStringLiteral("AccountStateAuthFailed"),
                        QStringLiteral("(auth failed)"));
}

QString AccountStateConnectingText()
{
    return LanguageText(QStringLiteral("String"), QStringLiteral("AccountStateConnecting"),
                        QStringLiteral("(connecting)"));
}

QString HandBackRefusedText(THandBackFault fault)
{
    // Each fault kind has its own key under "Dialog". The defaults share their first line and
    // differ in the reason given.
    switch (fault) {
    case THandBackFault::UserId:
        return LanguageText(QStringLiteral("Dialog"), QStringLiteral("HandBackNoUserId"),
                            QStringLiteral("The authorization that came back was not added:\r\n"
                                           "it names no user id above 0."));
    case THandBackFault::StoreUrl:
        return LanguageText(QStringLiteral("Dialog"), QStringLiteral("HandBackInsecureNoteStore"),
                            QStringLiteral("The authorization that came back was not added:\r\n"
                                           "its note store address is not an https address."));
    case THandBackFault::TokenTimes:
        return LanguageText(QStringLiteral("Dialog"), QStringLiteral("HandBackNoTokenTimes"),
                            QStringLiteral("The authorization that came back was not added:\r\n"
                                           "its token carries no creation and expiry time."));
    // None is no refusal, so it falls through to an empty text. A value outside the named cases
    // gives an empty text too.
    case THandBackFault::None:
        break;
    }
    return QString();
}
