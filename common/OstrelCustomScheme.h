#pragma once

#include "ShellExecuteOpen.h"

#include <QString>

#include <functional>

// A custom URL scheme tied to one web page: opens the page in the user's browser, and writes, tests and
// erases the desktop's registration of the scheme for this executable. The registration is the user's own:
// a desktop entry in $XDG_DATA_HOME/applications whose command starts the executable with the address as
// its one parameter, made the scheme's default handler in $XDG_CONFIG_HOME/mimeapps.list.
class TOstrelCustomScheme
{
public:
    TOstrelCustomScheme(const QString& aCustomSchemeName, const QString& aUrl);

    const QString& Url() const { return FUrl; }

    // Opens Url in the default browser without waiting for it. When the opening fails, at once or once the
    // desktop's opener has ended, onFailed (when set) is told why on the UI thread.
    void OpenUrl(const TShellOpenFailed& onFailed = {}) const;

    // Writes the entry for the running executable and makes it the default handler; true when both were
    // written. A default-handler list that cannot be read or written raises EIniFileError.
    bool RegSet();
    // True when the default handler's entry starts the running executable (ASCII letter case ignored).
    bool RegExists();
    // Removes the default and then the user's entry, with the user's applications folder when that leaves it
    // empty; false when there is no entry of the user's to remove, and nothing is changed then. Removing the
    // default leaves no default-handler section, and no default-handler list, that it has left empty: the
    // list's section goes when nothing but blank lines remains in it, and the list when nothing but blanks
    // remains in the file (a list that is a symbolic link stays). A list that cannot be removed raises
    // EIniFileError.
    bool RegErase();
    // Removes the scheme's default-handler line naming our entry when no applications folder, the user's or
    // the system's, holds that entry any more (it was deleted by hand, say); true when the line was changed.
    // A default naming an entry that still exists stays. The section and the list go as in RegErase.
    bool EraseDanglingDefault();

    // The desktop entry that makes the executable the scheme's handler (RegSet writes it; so does the
    // installation, for the installed executable).
    QString DesktopEntryText(const QString& executablePath) const;
    // The entry's file name: the scheme's name in lower case, ".desktop".
    QString DesktopFileName() const;

    // What the scheme takes from the system; tests replace it.
    struct TPlatform
    {
        std::function<QString()> ExecutablePath;
        // Stands in for ShellExecuteOpen (file, parameters, threaded, operation); False counts as a failed
        // opening. Empty: the desktop's opener.
        std::function<bool(const QString&, const QString&, bool, const QString&)> ShellExecuteOpen;
    };
    static void SetPlatform(const TPlatform& platform);
    static void ResetPlatform();

private:
    bool EraseDefault();
    QString MimeType() const;
    QString UserEntryPath() const;

    QString FCustomSchemeName;
    QString FUrl;
};
