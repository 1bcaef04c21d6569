/*
 * Reads a whole file only when it is a regular file no larger than a byte cap. FIFOs, devices and
 * folders are refused without blocking. Both entry points open with the same non-blocking flags
 * and turn the open's errno into a status; the At form also refuses a link at the name. Each then
 * hands the descriptor to ReadOpened, which checks fstat and reads in a loop. TFd closes the
 * descriptor on every return path. Fail writes the reason only when the caller passed an error
 * string.
 */
#include "RegularFileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace
{

// Owns one descriptor. Copying is deleted so that only one destructor closes it, and a negative
// value from a failed open is never closed.
class TFd
{
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0) {
            ::close(FFd);
        }
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int get() const { return FFd; }

private:
    int FFd;
};

TFileReadStatus Fail(TFileReadStatus status, const QString& path, const QString& reason, QString* error)
{
    if (error) {
        *error = QStringLiteral("Cannot read \"") + path + QStringLiteral("\": ") + reason;
    }
    return status;
}

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer before fstat can see what it is.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

TFileReadStatus ReadOpened(const TFd& fd, const QString& path, QByteArray& data, QString* error, qint64 maxBytes);
} // namespace

TFileReadStatus ReadRegularFile(const QString& path, QByteArray& data, QString* error, qint64 maxBytes)
{
    data.clear();
    const TFd fd(::open(QFile::encodeName(path).constData(), ReadFlags));
    if (fd.get() < 0) {
        const int code = errno;
        // Only ENOENT counts as Missing. Since open follows links, a dangling link also ends here
        // as Missing.
        return Fail(code == ENOENT ? TFileReadStatus::Missing : TFileReadStatus::Failed, path, ErrnoText(code), error);
    }
    return ReadOpened(fd, path, data, error, maxBytes);
}

TFileReadStatus ReadRegularFileAt(int folderFd, const QString& name, QByteArray& data, QString* error, qint64 maxBytes)
{
    data.clear();
    // The name is opened relative to folderFd. O_NOFOLLOW makes the open fail with ELOOP instead
    // of opening a link's target.
    const TFd fd(::openat(folderFd, QFile::encodeName(name).constData(), ReadFlags | O_NOFOLLOW));
    if (fd.get() < 0) {
        const int code = errno;
        // ELOOP: a link stands at the name.
        const TFileReadStatus status = code == ENOENT  ? TFileReadStatus::Missing
                                       : code == ELOOP ? TFileReadStatus::NotRegular
                                                       : TFileReadStatus::Failed;
        return Fail(status, name, ErrnoText(code), error);
    }
    return ReadOpened(fd, name, data, error, maxBytes);
}

namespace
{
TFileReadStatus ReadOpened(const TFd& fd, const QString& path, QByteArray& data, QString* error, qint64 maxBytes)
{
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0) {
        return Fail(TFileReadStatus::Failed, path, ErrnoText(errno), error);
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(TFileReadStatus::NotRegular, path, QStringLiteral("not a regular file"), error);
    }
    // Checked before any buffer is sized, so a huge file costs no allocation.
    if (info.st_size > maxBytes) {
        return Fail(TFileReadStatus::TooLarge, path, QStringLiteral("larger than %1 bytes").arg(maxBytes), error);
    }
    // The file may grow while it is read: read at most one byte past the cap to tell.
    QByteArray buffer;
    // Example: a 10-byte file gets an 11-byte buffer. The read then hits end of file at total 10,
    // and the spare byte fills only if the file grew.
    buffer.resize(static_cast<qsizetype>(info.st_size) + 1);
    qint64 total = 0;
    for (;;) {
        // A full buffer means at least that many bytes exist. Past maxBytes is too large;
        // otherwise the buffer grows by doubling plus 4096, never beyond maxBytes + 1. Example
        // with maxBytes 100 and a grown 10-byte file: 11 full, so resize to min(101, 4118) = 101.
        if (total == buffer.size()) {
            if (total > maxBytes) {
                return Fail(TFileReadStatus::TooLarge, path, QStringLiteral("larger than %1 bytes").arg(maxBytes),
                            error);
            }
            buffer.resize(static_cast<qsizetype>(std::min<qint64>(maxBytes + 1, total * 2 + 4096)));
        }
        // read may return fewer bytes than asked, so the loop goes on until it returns 0 at end of
        // file.
        const ssize_t got = ::read(fd.get(), buffer.data() + total, static_cast<size_t>(buffer.size() - total));
        if (got < 0) {
            // A read cut short by a signal is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            return Fail(TFileReadStatus::Failed, path, ErrnoText(errno), error);
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (total > maxBytes) {
        return Fail(TFileReadStatus::TooLarge, path, QStringLiteral("larger than %1 bytes").arg(maxBytes), error);
    }
    // Drops the unused spare bytes, so data holds exactly what was read. On every failure data
    // stays as cleared at entry.
    buffer.resize(static_cast<qsizetype>(total));
    data = std::move(buffer);
    return TFileReadStatus::Ok;
}
} // namespace
