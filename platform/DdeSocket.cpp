/*
 * Names each server's socket in the private runtime folder as the percent-encoded topic, a '+',
 * and the percent-encoded service, each part bounded by BoundedFileName to MaxPartBytes; the lock
 * path adds '.lock'. Percent encoding turns a '+' inside a topic into an escape, so
 * PathsServingTopic finds a topic's servers by name prefix and keeps only entries that are
 * sockets.
 */
#include "DdeSocket.h"

#include "PrivateRuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each name part is kept short so the whole path fits a socket address (see MaxPrivateDirBytes).
constexpr int MaxPartBytes = 24;

QString NamePart(const QString& text)
{
    return BoundedFileName(QString::fromLatin1(QUrl::toPercentEncoding(text)), MaxPartBytes);
}

bool IsSocket(const QString& path)
{
    struct stat info
    {
    };
    // lstat does not follow links, so a link to a socket is not counted as one.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}
} // namespace

namespace DdeSocket
{
QString ServerPath(const QString& service, const QString& topic)
{
    const QString dir = PrivateRuntimeDir();
    if (dir.isEmpty())
        return QString();
    return dir + QLatin1Char('/') + NamePart(topic) + QLatin1Char('+') + NamePart(service);
}

QString LockPath(const QString& socketPath)
{
    return socketPath + QStringLiteral(".lock");
}

QStringList PathsServingTopic(const QString& topic)
{
    const QString dir = PrivateRuntimeDir();
    if (dir.isEmpty())
        return {};
    const QString prefix = NamePart(topic) + QLatin1Char('+');
    QStringList paths;
    const QStringList names = QDir(dir).entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir + QLatin1Char('/') + name;
        if (name.startsWith(prefix) && IsSocket(path))
            paths.append(path);
    }
    return paths;
}

bool PeerIsSameUser(int fd)
{
    struct ucred peer
    {
    };
    socklen_t size = sizeof(peer);
    // The size check makes sure a whole ucred was filled before its uid is compared.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
           peer.uid == ::geteuid();
}
} // namespace DdeSocket
