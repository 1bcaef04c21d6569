#include "ExportFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"

namespace
{
bool EntryOf(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString SystemError(const QString& path)
{
    return QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") +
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

bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(target.constData(), &st) != 0) {
        const int fd = CreateNew(target);
        if (fd >= 0) {
            QFile file;
            file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
            const bool written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            if (written && file.error() == QFileDevice::NoError) {
                return true;
            }
            if (error) {
                *error = QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + file.errorString();
            }
            ::unlink(target.constData());
            return false;
        }
        if (errno != EEXIST) {
            if (error) {
                *error = SystemError(path);
            }
            return false;
        }
    }
    return WriteFileAtomically(path, bytes, {}, error);
}
