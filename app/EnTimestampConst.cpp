#include "EnTimestampConst.h"

#include "AtomicFile.h"
#include "FileRoutines.h"
#include "RegularFileRead.h"

#include <QFile>

#include "Ostrel64.WinCrypt.h"
#include "VolumeInfo.h"

namespace
{
// The path with the extension of its file name (from the last dot on) replaced by ext.
QString changeFileExt(const QString& path, const QString& ext)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + ext;
}

// The seed is read like every file of ours, so a FIFO or a device in its place is no seed and cannot block the
// caller (the UI thread, or the account loader's worker). The copy is owner-only from its first byte, since a
// profile file may hold secrets, and never replaces a profile file that appeared meanwhile.
void seedFromExecutableFolder(const QString& name, const QString& target)
{
    QByteArray bytes;
    if (ReadRegularFile(GetExeDir(true) + name, bytes) != TFileReadStatus::Ok) {
        return;
    }
    TAtomicWriteMode mode;
    mode.ForcedMode = 0600;
    mode.KeepExisting = true;
    // A seed that cannot be copied is left unreported: the caller finds no file and its defaults apply.
    WriteFileAtomically(target, bytes, mode);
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
    return GetLocalAppDataDir(QStringLiteral("Tempril2"), true);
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
    return changeFileExt(GetExeName(), QStringLiteral(".lang"));
}

QString DriveBoundKey(const QString& path)
{
    const TVolumeInfo volume = GetVolumeInfo(path);
    return Md5HexString(QString::number(volume.DriveType) + volume.FileSystemName +
                        QString::number(volume.MaxComponentLength) + volume.VolumeId);
}

QString FormerDriveBoundKey(const QString& path)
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
    const TOstrelWinCrypt crypt;
    QString plain;
    if (crypt.DecryptString(text, passwordOrAccountKey(passwd), plain)) {
        return plain;
    }
    return passwd.isEmpty() && crypt.DecryptString(text, FormerDriveBoundKey(AccountFilePath()), plain) ? plain
                                                                                                        : QString();
}

TIniFile OpenSettingsFile()
{
    return TIniFile(SettingsFilePath(), TIniFile::TAccess::OwnerOnly);
}

TIniFile OpenAccountStore()
{
    return TIniFile(AccountFilePath(), TIniFile::TAccess::OwnerOnly);
}
