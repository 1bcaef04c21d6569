#include "ExportFile.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "Errors.h"
#include "ExportFileAccess.h"

namespace
{
QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString WriteError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + reason;
}

[[noreturn]] void RaiseFolderError(const QString& path, const QString& reason)
{
    throw ETemprilError(QStringLiteral("Cannot use the export folder \"") + path + QStringLiteral("\": ") + reason);
}

// Others who may change the folder could change what its files say between the export and their reading.
void CheckOwnFolder(int fd, const QString& path)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        RaiseFolderError(path, SystemReason());
    }
    if (st.st_uid != ::geteuid()) {
        RaiseFolderError(path, QStringLiteral("it belongs to another user. Choose a folder of your own."));
    }
    const QString problem = ExportFolderWriteProblem(fd, st, path);
    if (!problem.isEmpty()) {
        RaiseFolderError(path, problem);
    }
}

// A link is followed, but only one of the user's own: another user's link could lead the export into any
// folder of the user's that happens to pass the checks. Looked at after the open, so that a link swapped in
// before it is seen, unless it is swapped back at once.
void CheckLinkOwner(const QByteArray& name, const QString& path)
{
    struct stat st = {};
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != ::geteuid()) {
        RaiseFolderError(path, QStringLiteral("it is a link of another user. Remove the link or choose another "
                                              "folder."));
    }
}

int OpenFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Not writable by others whatever the umask lets through, so that the folder passes its own check.
    if (::mkdir(name.constData(), 0755) != 0 && errno != EEXIST) {
        RaiseFolderError(path, SystemReason());
    }
    // Opened once, through a link if it is one; the checks and every name after them go by this handle.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        RaiseFolderError(path, errno == ENOTDIR
                                   ? QStringLiteral("it is no folder. Move it aside or choose another folder.")
                                   : SystemReason());
    }
    try {
        CheckLinkOwner(name, path);
        CheckOwnFolder(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

// The folder's path as its files' paths begin with it, without a trailing "/".
QString WithoutTrailingDelimiter(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}
} // namespace

TExportFolder::TExportFolder(const QString& path) : FPath(WithoutTrailingDelimiter(path)), FFd(OpenFolder(FPath)) {}

TExportFolder::~TExportFolder()
{
    ::close(FFd);
}

QString TExportFolder::FilePath(const QString& name) const
{
    return (FPath.endsWith(QLatin1Char('/')) ? FPath : FPath + QLatin1Char('/')) + name;
}

bool TExportFolder::IsRegularFile(const QString& name) const
{
    return RegularFileSize(name) >= 0;
}

qint64 TExportFolder::RegularFileSize(const QString& name) const
{
    struct stat st = {};
    const bool found =
        !name.isEmpty() && ::fstatat(FFd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return found && S_ISREG(st.st_mode) ? static_cast<qint64>(st.st_size) : -1;
}

TFileReadStatus TExportFolder::Read(const QString& name, QByteArray& data, QString* error) const
{
    return ReadRegularFileAt(FFd, name, data, error);
}

void TExportFolder::WriteNew(const QString& name, int fd, const TExportWriter& writer,
                             TExportDurability durability) const
{
    QFile file;
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    QString reason;
    try {
        writer(file);
    } catch (const ETemprilError& e) {
        reason = e.Message();
    }
    bool written = reason.isEmpty() && file.flush() && file.error() == QFileDevice::NoError;
    if (written && durability == TExportDurability::Synced && ::fsync(fd) != 0) {
        reason = SystemReason();
        written = false;
    }
    file.close();
    if (written && file.error() == QFileDevice::NoError) {
        return;
    }
    ::unlinkat(FFd, QFile::encodeName(name).constData(), 0);
    throw ETemprilError(WriteError(FilePath(name), reason.isEmpty() ? file.errorString() : reason));
}

void TExportFolder::Write(const QString& name, const TExportWriter& writer, TExportDurability durability) const
{
    const QByteArray entry = QFile::encodeName(name);
    struct stat st = {};
    if (::fstatat(FFd, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // A file that did not exist replaces nothing, so it is written in place; O_EXCL with O_NOFOLLOW refuses
        // anything that appeared there meanwhile, a dangling link included. EEXIST then goes the atomic way.
        const int fd = ::openat(FFd, entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            WriteNew(name, fd, writer, durability);
            return;
        }
        if (errno != EEXIST) {
            throw ETemprilError(WriteError(FilePath(name), SystemReason()));
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        writer(buffer);
    } catch (const ETemprilError& e) {
        throw ETemprilError(WriteError(FilePath(name), e.Message()));
    }
    Replace(name, buffer.data());
}

void TExportFolder::Write(const QString& name, const QByteArray& bytes, TExportDurability durability) const
{
    Write(
        name,
        [&](QIODevice& out) {
            // A full disk first takes a part and says nothing; the next write then fails with the reason.
            for (qint64 done = 0; done < bytes.size();) {
                const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
                if (written <= 0) {
                    throw ETemprilError(out.errorString());
                }
                done += written;
            }
        },
        durability);
}

void TExportFolder::Replace(const QString& name, const QByteArray& data) const
{
    QString error;
    if (!WriteFileAtomicallyAt(FFd, name, data, {}, &error)) {
        throw ETemprilError(QStringLiteral("In the export folder \"") + FPath + QStringLiteral("\": ") + error);
    }
}
