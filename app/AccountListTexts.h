#pragma once

#include <QString>

enum class THandBackFault;

// The Accounts dialog's texts: from the language file when it has them, else the English defaults.

QString OAuthStartText();
QString OAuthUrlCopyText();
// Ends with the address of the note service's page of authorized services (a build setting).
QString OAuthReleaseText();
QString AccountStateExpiryOfTermText();
QString AccountStateAuthFailedText();
QString AccountStateConnectingText();
// The error box for an authorization handed back that cannot be taken, saying why.
QString HandBackRefusedText(THandBackFault fault);
