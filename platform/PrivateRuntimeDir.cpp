#include "PrivateRuntimeDir.h"

#include "PrivateFolder.h"
#include "XdgDirs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// Creates the folder (missing parents 0700, the folder itself 0700) and checks that nobody else can reach
// into it.
bool EnsurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The fallback lies inside the user's profile folder, which must not be left open to others by being
    // made here first.
    MakePrivateFolderChain(QFileInfo(path).path());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QStringList Candidates()
{
    QStringList candidates;
    const QString runtime = XdgBaseDir("XDG_RUNTIME_DIR", QString());
    if (!runtime.isEmpty())
        candidates.append(runtime + QStringLiteral("/tempril"));
    candidates.append(XdgBaseDir("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Tempril2/run"));
    candidates.append(QStringLiteral("/tmp/tempril-%1").arg(::geteuid()));
    return candidates;
}
} // namespace

QString PrivateRuntimeDir()
{
    for (const QString& candidate : Candidates()) {
        const QString path = QDir::cleanPath(candidate);
        if (QFile::encodeName(path).size() <= MaxPrivateDirBytes && EnsurePrivateFolder(path))
            return path;
    }
    return QString();
}

QString BoundedFileName(const QString& name, int maxBytes)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    const QByteArray utf8 = safe.toUtf8();
    if (utf8.size() <= maxBytes)
        return safe;
    const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(16);
    qsizetype keep = maxBytes - 1 - digest.size();
    // Cut at a character boundary, never inside a multi-byte sequence.
    while (keep > 0 && (static_cast<unsigned char>(utf8[keep]) & 0xC0) == 0x80)
        --keep;
    return QString::fromUtf8(utf8.left(keep)) + QLatin1Char('~') + QString::fromLatin1(digest);
}
