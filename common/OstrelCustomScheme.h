#pragma once

#include <QString>

#include <functional>

// A custom URL scheme tied to one web page: opens the page in the user's browser, and writes, tests and
// erases the scheme's registration (the registry stand-in of the user's class registrations), whose open
// command starts this executable with the address as its one parameter.
class TOstrelCustomScheme
{
public:
    TOstrelCustomScheme(const QString& aCustomSchemeName, const QString& aUrl);

    const QString& Url() const { return FUrl; }

    // Opens Url with the shell on a thread of its own; returns at once and reports nothing.
    void OpenUrl() const;

    // Writes the registration; true when both keys were written. Registry errors reach the caller.
    bool RegSet();
    // True when the registration's command names the running executable (ASCII letter case ignored).
    bool RegExists();
    // Deletes the registration, deepest key first; the result of the last deletion attempted.
    bool RegErase();

    // The command the registration holds for the executable: the path in double quotes, a blank, "%1" in
    // double quotes.
    static QString CommandText(const QString& executablePath);

    // What the scheme takes from the system; tests replace it.
    struct TPlatform
    {
        std::function<QString()> ExecutablePath;
        // Stands in for ShellExecuteOpen (file, parameters, threaded, operation).
        std::function<bool(const QString&, const QString&, bool, const QString&)> ShellExecuteOpen;
    };
    static void SetPlatform(const TPlatform& platform);
    static void ResetPlatform();

private:
    QString CommandKeyPath() const;

    QString FCustomSchemeName;
    QString FUrl;
};
