/*
 * Builds error boxes for things the desktop could not open, in one layout: heading and colon,
 * target, and reason with a closing period. Heading "X", target "/p" and reason "denied" give
 * "X:", "/p" and "denied." on three lines.
 */
#include "OpenFailureBox.h"

#include "MessageDlgCenter.h"

void ShowOpenFailure(const QString& heading, const QString& target, const QString& reason)
{
    MessageDlgCenter(heading + QStringLiteral(":\r\n") + target + QStringLiteral("\r\n") + reason + QLatin1Char('.'),
                     TMsgDlgType::mtError, mbOK);
}

void ShowAuthUrlOpenFailure(const QString& url, const QString& reason)
{
    // Copy URL still gets the address to a browser by hand.
    ShowOpenFailure(QStringLiteral("The authentication URL could not be opened in your default browser"), url,
                    reason +
                        QStringLiteral(".\r\nAdd, Copy URL puts it on the clipboard for a browser of your choice"));
}

void ShowProfileFolderOpenFailure(const QString& folder, const QString& reason)
{
    ShowOpenFailure(QStringLiteral("The profile folder could not be opened"), folder, reason);
}
