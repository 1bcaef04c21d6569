#include "OstrelCustomScheme.h"

#include "AtomicFile.h"
#include "DesktopEntry.h"
#include "IniFile.h"
#include "ProcessStart.h"
#include "RegularFileRead.h"
#include "ShellExecuteOpen.h"
#include "XdgDirs.h"

#include <QDir>
#include <QFile>

#include <mutex>

namespace
{
const QString DefaultsSection = QStringLiteral("Default Applications");
// No desktop entry comes near this size.
constexpr qint64 EntryReadCap = 1024 * 1024;

TOstrelCustomScheme::TPlatform DefaultPlatform()
{
    return {&RunningExecutablePath, {}};
}

std::mutex platformMutex;
TOstrelCustomScheme::TPlatform platform = DefaultPlatform();

TOstrelCustomScheme::TPlatform CurrentPlatform()
{
    const std::lock_guard guard(platformMutex);
    return platform;
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString AsciiLower(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

// The list where xdg-mime default writes the user's default handlers.
TIniFile DefaultsList()
{
    return TIniFile(XdgConfigHome() + QStringLiteral("/mimeapps.list"));
}

// Removes a file that holds nothing but blanks. A symbolic link (into a dotfiles folder, say) stays, and so does
// its target.
void RemoveIfBlank(const QString& path)
{
    QByteArray text;
    if (QFileInfo(path).isSymLink() || ReadRegularFile(path, text, nullptr, EntryReadCap) != TFileReadStatus::Ok ||
        !text.trimmed().isEmpty())
        return;
    QFile file(path);
    if (!file.remove())
        throw EIniFileError(QStringLiteral("Cannot remove \"%1\": %2").arg(path, file.errorString()));
}

// The desktop entry with that file name that the desktop finds first: the user's, then the system's.
QString FindEntry(const QString& fileName)
{
    QStringList dirs{XdgDataHome()};
    dirs += XdgDataDirs();
    for (const QString& dir : dirs) {
        const QString path = dir + QStringLiteral("/applications/") + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// The program that the entry with that file name starts; empty when there is none.
QString EntryProgram(const QString& fileName)
{
    const QString path = FindEntry(fileName);
    QByteArray text;
    if (path.isEmpty() || ReadRegularFile(path, text, nullptr, EntryReadCap) != TFileReadStatus::Ok)
        return QString();
    return DesktopExecProgram(DesktopEntryValue(text, QStringLiteral("Exec")).value_or(QString()));
}
} // namespace

void TOstrelCustomScheme::SetPlatform(const TPlatform& replacement)
{
    const std::lock_guard guard(platformMutex);
    platform = replacement;
}

void TOstrelCustomScheme::ResetPlatform()
{
    SetPlatform(DefaultPlatform());
}

TOstrelCustomScheme::TOstrelCustomScheme(const QString& aCustomSchemeName, const QString& aUrl)
    : FCustomSchemeName(aCustomSchemeName), FUrl(aUrl)
{
}

QString TOstrelCustomScheme::MimeType() const
{
    return QStringLiteral("x-scheme-handler/") + AsciiLower(FCustomSchemeName);
}

QString TOstrelCustomScheme::DesktopFileName() const
{
    return AsciiLower(FCustomSchemeName) + QStringLiteral(".desktop");
}

QString TOstrelCustomScheme::UserEntryPath() const
{
    return XdgDataHome() + QStringLiteral("/applications/") + DesktopFileName();
}

QString TOstrelCustomScheme::DesktopEntryText(const QString& executablePath) const
{
    // No "--" before the address: every parameter becomes a line of the hand-over, and line 1 must be the
    // address.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Icon=%2\n"
                          "Exec=%3 %u\n"
                          "Terminal=false\n"
                          "MimeType=%4;\n")
        .arg(FCustomSchemeName, AsciiLower(FCustomSchemeName), DesktopExecArgument(executablePath), MimeType());
}

void TOstrelCustomScheme::OpenUrl(const TShellOpenFailed& onFailed) const
{
    const TShellOpenFailed report = onFailed ? onFailed : [](const QString&) {};
    const auto standIn = CurrentPlatform().ShellExecuteOpen;
    if (!standIn)
        return ShellExecuteOpenReported(FUrl, report);
    if (!standIn(FUrl, QString(), true, QStringLiteral("open")))
        report(QStringLiteral("the desktop did not take it"));
}

bool TOstrelCustomScheme::RegSet()
{
    if (IsBlank(FCustomSchemeName))
        return false;
    const QString entry = UserEntryPath();
    if (!QDir().mkpath(QFileInfo(entry).path()) ||
        !WriteFileAtomically(entry, DesktopEntryText(CurrentPlatform().ExecutablePath()).toUtf8()))
        return false;
    if (!QDir().mkpath(XdgConfigHome()))
        return false;
    DefaultsList().WriteString(DefaultsSection, MimeType(), DesktopFileName());
    return true;
}

bool TOstrelCustomScheme::RegExists()
{
    const QString handlers = DefaultsList().ReadString(DefaultsSection, MimeType(), QString());
    // The first entry of the list that the desktop finds is the one it starts.
    for (const QString& fileName : handlers.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (FindEntry(fileName.trimmed()).isEmpty())
            continue;
        const QString program = EntryProgram(fileName.trimmed());
        return !program.isEmpty() && AsciiLower(program) == AsciiLower(CurrentPlatform().ExecutablePath());
    }
    return false;
}

bool TOstrelCustomScheme::RegErase()
{
    if (IsBlank(FCustomSchemeName) || !QFileInfo(UserEntryPath()).isFile())
        return false;
    // The default first, so that no moment leaves a default that names a missing entry.
    EraseDefault();
    if (!QFile::remove(UserEntryPath()))
        return false;
    // A folder left empty goes too; one that holds other entries stays, which is why a failure is no error here.
    QDir().rmdir(QFileInfo(UserEntryPath()).path());
    return true;
}

bool TOstrelCustomScheme::EraseDanglingDefault()
{
    if (IsBlank(FCustomSchemeName) || !FindEntry(DesktopFileName()).isEmpty())
        return false;
    return EraseDefault();
}

bool TOstrelCustomScheme::EraseDefault()
{
    // Other handlers listed beside ours stay.
    TIniFile defaults = DefaultsList();
    const QStringList handlers =
        defaults.ReadString(DefaultsSection, MimeType(), QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList others;
    for (const QString& handler : handlers) {
        if (handler.trimmed() != DesktopFileName())
            others.append(handler);
    }
    if (others.size() == handlers.size())
        return false;
    if (others.isEmpty()) {
        defaults.DeleteKey(DefaultsSection, MimeType());
        // A section or a list that said nothing but our default goes with it.
        defaults.EraseEmptySection(DefaultsSection);
        RemoveIfBlank(defaults.FileName());
    } else {
        defaults.WriteString(DefaultsSection, MimeType(), others.join(QLatin1Char(';')) + QLatin1Char(';'));
    }
    return true;
}
