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

namespace
{
bool EntryOf(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString SystemError(const QString& path)
{
    return QStringLiteral("Cannot make \"") + path + QStringLiteral("\": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

// A file that did not exist replaces nothing, so it is written in place; O_EXCL with O_NOFOLLOW refuses
// anything that appeared there meanwhile, a dangling link included. EEXIST then goes the atomic way.
int CreateNew(const QByteArray& path)
{
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
} // namespace

bool IsRegularFileEntry(const QString& path)
{
    struct stat st = {};
    return EntryOf(path, st) && S_ISREG(st.st_mode);
}

bool IsFolderEntry(const QString& path)
{
    struct stat st = {};
    return EntryOf(path, st) && S_ISDIR(st.st_mode);
}

qint64 RegularFileSize(const QString& path)
{
    struct stat st = {};
    return EntryOf(path, st) && S_ISREG(st.st_mode) ? static_cast<qint64>(st.st_size) : -1;
}

void RemoveUnlessRegular(const QString& path)
{
    struct stat st = {};
    if (EntryOf(path, st) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::unlink(QFile::encodeName(path).constData());
    }
}

namespace
{
bool Fail(QString* error, const QString& reason)
{
    if (error) {
        *error = reason;
    }
    return false;
}

QString WriteError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + reason;
}

// Fills a file made new at path; a file left half-written is removed.
bool WriteNew(const QString& path, int fd, const TExportWriter& writer, QString* error)
{
    QFile file;
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    QString reason;
    try {
        writer(file);
    } catch (const ETemprilError& e) {
        reason = e.Message();
    }
    const bool flushed = file.flush();
    file.close();
    if (reason.isEmpty() && flushed && file.error() == QFileDevice::NoError) {
        return true;
    }
    ::unlink(QFile::encodeName(path).constData());
    return Fail(error, WriteError(path, reason.isEmpty() ? file.errorString() : reason));
}

bool Replace(const QString& path, const TExportWriter& writer, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        writer(buffer);
    } catch (const ETemprilError& e) {
        return Fail(error, WriteError(path, e.Message()));
    }
    return WriteFileAtomically(path, buffer.data(), {}, error);
}
} // namespace

bool WriteExportFile(const QString& path, const TExportWriter& writer, QString* error)
{
    // The atomic writer writes through a link to its target; an export never follows one out of its folder.
    RemoveUnlessRegular(path);
    const QByteArray target = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(target.constData(), &st) == 0) {
        return Replace(path, writer, error);
    }
    const int fd = CreateNew(target);
    if (fd >= 0) {
        return WriteNew(path, fd, writer, error);
    }
    return errno == EEXIST ? Replace(path, writer, error) : Fail(error, SystemError(path));
}

bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return WriteExportFile(
        path,
        [&](QIODevice& out) {
            if (out.write(bytes) != bytes.size()) {
                throw ETemprilError(out.errorString());
            }
        },
        error);
}
