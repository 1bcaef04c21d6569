#include "DdeServer.h"

#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
QString SystemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

TDdeServer::TDdeServer(const QString& service, const QString& topic, QObject* parent)
    : QObject(parent), FService(service), FTopic(topic)
{
}

TDdeServer::~TDdeServer()
{
    Close();
}

bool TDdeServer::Fail(const QString& error)
{
    FError = error;
    Close();
    return false;
}

bool TDdeServer::Listen()
{
    Close();
    FPath = DdeSocket::ServerPath(FService, FTopic);
    if (FPath.isEmpty())
        return Fail(QStringLiteral("no private runtime folder"));
    // The lock decides who serves the name; a socket file is only ever removed by the lock's holder, so a
    // live server is never replaced.
    if (FLock.TryLock(DdeSocket::LockPath(FPath)) != TProcessLock::TState::Held)
        return Fail(FLock.ErrorString());
    const QByteArray native = QFile::encodeName(FPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return Fail(QStringLiteral("socket path too long: %1").arg(FPath));
    std::memcpy(address.sun_path, native.constData(), native.size());
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        return Fail(SystemError("cannot remove the old socket"));
    FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FFd < 0)
        return Fail(SystemError("cannot create a socket"));
    if (::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return Fail(SystemError("cannot bind the socket"));
    if (::chmod(native.constData(), 0600) != 0 || ::listen(FFd, 16) != 0)
        return Fail(SystemError("cannot listen"));
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TDdeServer::AcceptPending);
    FError.clear();
    return true;
}

void TDdeServer::Close()
{
    delete FNotifier;
    FNotifier = nullptr;
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
        ::unlink(QFile::encodeName(FPath).constData());
    }
    FLock.Unlock();
}

void TDdeServer::AcceptPending()
{
    for (;;) {
        const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            return;
        if (!DdeSocket::PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        const QPointer<TDdeServer> self(this);
        auto deliver = [self](const QStringList& lines) {
            QMetaObject::invokeMethod(
                self, [self, lines] { emit self->RequestReceived(lines); }, Qt::QueuedConnection);
        };
        new TDdeServerConnection(fd, std::move(deliver), ConnectionTimeoutMs, this);
    }
}
