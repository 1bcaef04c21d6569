#include "DdeServer.h"

#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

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
    : QObject(parent), FService(service), FTopic(topic), FRetryTimer(new QTimer(this))
{
    FRetryTimer->setSingleShot(true);
    FRetryTimer->setInterval(AcceptRetryMs);
    connect(FRetryTimer, &QTimer::timeout, this, &TDdeServer::ResumeAccepting);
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
    if (::chmod(native.constData(), 0600) != 0 || ::listen(FFd, ListenBacklog) != 0)
        return Fail(SystemError("cannot listen"));
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TDdeServer::AcceptPending);
    FError.clear();
    return true;
}

void TDdeServer::Close()
{
    FRetryTimer->stop();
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
    while (FNotifier && FNotifier->isEnabled() && AcceptOne()) {
    }
}

// Accepts one waiting connection; false when there is none to take now.
bool TDdeServer::AcceptOne()
{
    if (FConnections >= MaxConnections) {
        // The others wait in the listening queue until a connection ends.
        FNotifier->setEnabled(false);
        return false;
    }
    const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED)
            return true;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            PauseAccepting();
        return false;
    }
    if (!DdeSocket::PeerIsSameUser(fd)) {
        ::close(fd);
        return true;
    }
    const QPointer<TDdeServer> self(this);
    auto deliver = [self](const QStringList& lines) {
        QMetaObject::invokeMethod(
            self, [self, lines] { emit self->RequestReceived(lines); }, Qt::QueuedConnection);
    };
    auto* connection = new TDdeServerConnection(fd, std::move(deliver), ConnectionTimeoutMs, this);
    ++FConnections;
    // Counted until it has answered, not until it is deleted: its deferred deletion waits for every modal loop
    // that a handler opened meanwhile.
    connect(connection, &TDdeServerConnection::Finished, this, &TDdeServer::ConnectionEnded);
    return true;
}

void TDdeServer::PauseAccepting()
{
    // Out of descriptors or memory: the connection stays waiting and the socket readable, so the notifier
    // would fire again at once.
    FNotifier->setEnabled(false);
    FRetryTimer->start();
}

void TDdeServer::ResumeAccepting()
{
    if (FNotifier && FConnections < MaxConnections && !FRetryTimer->isActive())
        FNotifier->setEnabled(true);
}

void TDdeServer::ConnectionEnded()
{
    --FConnections;
    ResumeAccepting();
}
