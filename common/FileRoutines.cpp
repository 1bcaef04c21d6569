#include "FileRoutines.h"

#include "AtomicFile.h"
#include "FindFirst.h"
#include "PrivateFolder.h"
#include "ProcessStart.h"
#include "RegularFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// True when another process holds a write lock on the file (an advisory lock: the platform has no
// mandatory sharing modes).
bool isLockedByOther(const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

bool copyOnce(const QString& source, const QString& target, bool overwrite)
{
    QFileInfo targetInfo(target);
    // A target without its owner's write bit is read-only, also for a privileged user.
    const bool readOnly = !(targetInfo.permissions() & QFileDevice::WriteOwner);
    if (targetInfo.exists() && (!overwrite || readOnly || targetInfo.isDir())) {
        return false;
    }
    // The source is read like every file of ours: whatever is not a regular file is no source.
    QByteArray bytes;
    struct stat info = {};
    if (ReadRegularFile(source, bytes) != TFileReadStatus::Ok ||
        ::stat(QFile::encodeName(source).constData(), &info) != 0) {
        return false;
    }
    TAtomicWriteMode mode;
    mode.KeepExisting = !overwrite;
    // A new file takes the source's permissions from its first byte on; a replaced one keeps its own.
    if (!targetInfo.exists()) {
        mode.ForcedMode = info.st_mode & 0777;
    }
    return WriteFileAtomically(target, bytes, mode);
}
} // namespace

bool FileCopy(const QString& source, const QString& target, bool overwrite, bool resetAttributes)
{
    if (copyOnce(source, target, overwrite)) {
        return true;
    }
    if (!resetAttributes || !QFileInfo::exists(target)) {
        return false;
    }
    const QFileDevice::Permissions perms = QFile::permissions(target) | QFileDevice::WriteOwner;
    if (!QFile::setPermissions(target, perms)) {
        return false;
    }
    return copyOnce(source, target, true);
}

std::int64_t FileSizeByName(const QString& pathOrPattern)
{
    TFindFirst find(pathOrPattern, true, false);
    if (find.FileFind()) {
        return find.SearchRec().Size;
    }
    return -1;
}

QString GetSpecialFolder(int csidl)
{
    if (csidl != CSIDL_LOCAL_APPDATA) {
        return QString();
    }
    QString dir = qEnvironmentVariable("XDG_DATA_HOME");
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) {
            return QString();
        }
        dir = home + QStringLiteral("/.local/share");
    }
    while (dir.size() > 1 && dir.endsWith(PathDelim)) {
        dir.chop(1);
    }
    return dir;
}

QString GetLocalAppDataDir(const QString& subFolder, bool create)
{
    QString path = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    if (!path.endsWith(PathDelim)) {
        path += PathDelim;
    }
    path += subFolder;
    // The folders made here hold the user's profile: nobody else may look into them.
    if (create && !QFileInfo(path).isDir()) {
        MakePrivateFolderChain(path);
    }
    return path;
}

QString GetExeName()
{
    return RunningExecutablePath();
}

QString GetExeDir(bool withDelimiter)
{
    const QString exe = GetExeName();
    QString dir = exe.left(exe.lastIndexOf(PathDelim) + 1);
    if (withDelimiter) {
        return dir.endsWith(PathDelim) ? dir : dir + PathDelim;
    }
    if (dir.endsWith(PathDelim)) {
        dir.chop(1);
    }
    return dir;
}

bool AppendTextToFile(const QString& fileName, const QString& text, bool append,
                      std::optional<QStringConverter::Encoding> encoding)
{
    QStringEncoder encoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || isLockedByOther(fileName)) {
        return false;
    }
    if (!append || !QFileInfo::exists(fileName)) {
        return WriteFileAtomically(fileName, bytes);
    }
    QFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    // Others may read while we write, but no cooperating writer may write at the same time.
    if (::flock(out.handle(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    return written && out.error() == QFileDevice::NoError;
}

QString JoinPath(const QStringList& parts, bool trailingDelimiter)
{
    if (parts.isEmpty()) {
        return QString();
    }
    QString result = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!result.endsWith(PathDelim)) {
            result += PathDelim;
        }
        result += parts.at(i);
    }
    if (trailingDelimiter && !result.endsWith(PathDelim)) {
        result += PathDelim;
    }
    return result;
}
