#include "EnTimestampConst.h"

#include "PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "Ostrel64.WinCrypt.h"
#include "VolumeInfo.h"

namespace
{
QString localDataFolder()
{
    // A relative $XDG_DATA_HOME is to be ignored.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        return QDir::cleanPath(xdg);
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Creates every missing folder of the chain owner-only; a failure shows later, when the folder is used.
QString executablePath()
{
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationFilePath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// The path with the extension of its file name (from the last dot on) replaced by ext.
QString changeFileExt(const QString& path, const QString& ext)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + ext;
}

void seedFromExecutableFolder(const QString& name, const QString& target)
{
    const QString seed = QFileInfo(executablePath()).absolutePath() + QLatin1Char('/') + name;
    if (QFile::exists(seed) && QFile::copy(seed, target)) {
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QString passwordOrAccountKey(const QString& passwd)
{
    return passwd.isEmpty() ? AccountFileKey() : passwd;
}
} // namespace

QString ProgramFileName()
{
    return QStringLiteral("Tempril.exe");
}

QString ProfileFolder()
{
    const QString folder = localDataFolder() + QStringLiteral("/Tempril2");
    if (!QFileInfo(folder).isDir()) {
        MakePrivateFolderChain(folder);
    }
    return folder;
}

QString ProfileFilePath(const QString& ext)
{
    const QString name = changeFileExt(ProgramFileName(), ext);
    const QString path = ProfileFolder() + QLatin1Char('/') + name;
    if (!QFile::exists(path)) {
        seedFromExecutableFolder(name, path);
    }
    return path;
}

QString DateRegexFilePath()
{
    return ProfileFilePath(QStringLiteral(".date.txt"));
}

QString TimeRegexFilePath()
{
    return ProfileFilePath(QStringLiteral(".time.txt"));
}

QString AccountFilePath()
{
    return ProfileFilePath(QStringLiteral(".account"));
}

QString SettingsFilePath()
{
    return ProfileFilePath(QStringLiteral(".ini"));
}

QString LanguageFilePath()
{
    return changeFileExt(executablePath(), QStringLiteral(".lang"));
}

QString DriveBoundKey(const QString& path)
{
    const TVolumeInfo volume = GetVolumeInfo(path);
    const QString keyText = QString::number(volume.DriveType) + volume.FileSystemName +
                            QString::number(volume.MaxComponentLength) +
                            QStringLiteral("%1").arg(volume.SerialNumber, 8, 16, QLatin1Char('0')).toUpper() +
                            QString::number(volume.TotalBytes);
    return Md5HexString(keyText);
}

QString AccountFileKey()
{
    return DriveBoundKey(AccountFilePath());
}

QString EncryptAccountText(const QString& text, const QString& passwd)
{
    return TOstrelWinCrypt().EncryptString(text, passwordOrAccountKey(passwd));
}

QString DecryptAccountText(const QString& text, const QString& passwd)
{
    QString plain;
    return TOstrelWinCrypt().DecryptString(text, passwordOrAccountKey(passwd), plain) ? plain : QString();
}

TIniFile OpenSettingsFile()
{
    return TIniFile(SettingsFilePath());
}

TIniFile OpenAccountStore()
{
    return TIniFile(AccountFilePath(), TIniFile::TAccess::OwnerOnly);
}
