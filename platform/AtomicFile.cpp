#include "AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>

#include "FileSync.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString systemError(const QString& what, const QString& path)
{
    return what + QStringLiteral(" \"") + path + QStringLiteral("\": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The bits the new file is opened with; a forced or kept mode is applied by fchmod, which the umask
// does not narrow.
struct TTargetMode
{
    mode_t OpenMode = 0666;
    std::optional<mode_t> Exact;
};

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Where a write of path lands: path itself, or the file its chain of symbolic links ends at, so a link (a
// settings file linked into a dotfiles folder) stays a link and its target changes. A link's target may be
// missing; it is then created. False with errno set on a loop or a link that cannot be read.
bool resolveLinks(QByteArray& path)
{
    // The system's own limit on links followed in one path.
    constexpr int MaxHops = 40;
    for (int hop = 0; hop <= MaxHops; ++hop) {
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), link.data(), static_cast<size_t>(link.size()));
        if (length < 0) {
            return false;
        }
        if (length >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.truncate(length);
        if (!link.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            link.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = link;
    }
    errno = ELOOP;
    return false;
}

// Moves the written file into an empty place only. A file system that knows no such rename gets a hard link,
// which fails on an existing name just the same.
bool renameNoReplace(int folderFd, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(folderFd, from.constData(), folderFd, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::linkat(folderFd, from.constData(), folderFd, to.constData(), 0) != 0) {
        return false;
    }
    ::unlinkat(folderFd, from.constData(), 0);
    return true;
}

// Closes fd and removes the temporary file when given, keeping errno; records text.
bool fail(QString* error, const QString& text, int folderFd = -1, const QByteArray& tempName = {}, int fd = -1)
{
    const int saved = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!tempName.isEmpty()) {
        ::unlinkat(folderFd, tempName.constData(), 0);
    }
    errno = saved;
    if (error) {
        *error = text;
    }
    return false;
}

TTargetMode targetMode(int folderFd, const QByteArray& name, const TAtomicWriteMode& mode)
{
    TTargetMode target;
    struct stat st = {};
    if (mode.ForcedMode) {
        target.OpenMode = 0600;
        target.Exact = static_cast<mode_t>(*mode.ForcedMode);
    } else if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        target.OpenMode = 0600;
        target.Exact = st.st_mode & 07777;
    }
    return target;
}

// The temporary file in the folder itself; O_NOFOLLOW with O_EXCL refuses a link planted under its name.
int openBeside(int folderFd, const QByteArray& name, mode_t openMode, QByteArray& tempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = name + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd =
            ::openat(folderFd, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, openMode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Both writers end here: the new file beside name in the open folder, flushed, then renamed over name there,
// neither step resolving name through a link; the folder is synced after the rename. shown names the file
// in error texts.
bool writeInFolder(int folderFd, const QByteArray& name, const QByteArray& data, const TAtomicWriteMode& mode,
                   const QString& shown, QString* error)
{
    struct stat existing = {};
    if (mode.KeepExisting && ::fstatat(folderFd, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return fail(error, systemError(QStringLiteral("Will not replace"), shown));
    }
    const TTargetMode bits = targetMode(folderFd, name, mode);
    QByteArray temp;
    const int fd = openBeside(folderFd, name, bits.OpenMode, temp);
    if (fd < 0) {
        return fail(error, systemError(QStringLiteral("Cannot create a file beside"), shown));
    }
    if (bits.Exact && ::fchmod(fd, *bits.Exact) != 0) {
        return fail(error, systemError(QStringLiteral("Cannot set the permissions for"), shown), folderFd, temp, fd);
    }
    if (!writeAll(fd, data) || SyncFileToDisk(fd) != 0) {
        return fail(error, systemError(QStringLiteral("Cannot write"), shown), folderFd, temp, fd);
    }
    if (::close(fd) != 0) {
        return fail(error, systemError(QStringLiteral("Cannot write"), shown), folderFd, temp);
    }
    const bool moved = mode.KeepExisting ? renameNoReplace(folderFd, temp, name)
                                         : ::renameat(folderFd, temp.constData(), folderFd, name.constData()) == 0;
    if (!moved) {
        return fail(error, systemError(QStringLiteral("Cannot replace"), shown), folderFd, temp);
    }
    // Makes the rename itself durable. The new file is in place by now, so a failure here fails nothing.
    SyncFileToDisk(folderFd);
    return true;
}
} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data, const TAtomicWriteMode& mode, QString* error)
{
    QByteArray target = QFile::encodeName(path);
    if (!resolveLinks(target)) {
        return fail(error, systemError(QStringLiteral("Cannot follow the link"), path));
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return fail(error, systemError(QStringLiteral("Cannot create a file beside"), path));
    }
    const bool written = writeInFolder(folderFd, target.mid(slash + 1), data, mode, path, error);
    const int saved = errno;
    ::close(folderFd);
    errno = saved;
    return written;
}

bool WriteFileAtomicallyAt(int folderFd, const QString& name, const QByteArray& data, const TAtomicWriteMode& mode,
                           QString* error)
{
    const QByteArray target = QFile::encodeName(name);
    if (target.isEmpty() || target.contains('/')) {
        errno = EINVAL;
        return fail(error, systemError(QStringLiteral("Cannot write"), name));
    }
    return writeInFolder(folderFd, target, data, mode, name, error);
}
