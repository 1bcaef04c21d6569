#include "DdeServer.h"

#include "DdeServerThread.h"
#include "DdeSocket.h"
#include "ThreadHandOff.h"

#include <QFile>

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

TDdeServer::TDdeServer(const QString& service, const QString& topic, QObject* parent,
                       std::chrono::milliseconds connectionTimeout)
    : QObject(parent), FService(service), FTopic(topic), FConnectionTimeout(connectionTimeout)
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
    if (::chmod(native.constData(), 0600) != 0 || ::listen(FFd, ListenBacklog) != 0)
        return Fail(SystemError("cannot listen"));
    QString error;
    FThread = TDdeServerThread::Start(
        FFd, FConnectionTimeout, [this](QStringList lines) { Queue(std::move(lines)); }, error);
    if (!FThread)
        return Fail(error);
    FError.clear();
    return true;
}

void TDdeServer::Close()
{
    // The thread goes first: it uses the socket, and it queues no request once it has ended.
    FThread.reset();
    {
        const std::lock_guard lock(FQueuedMutex);
        FQueued.clear();
    }
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
        ::unlink(QFile::encodeName(FPath).constData());
    }
    FLock.Unlock();
}

void TDdeServer::Queue(QStringList lines)
{
    const std::lock_guard lock(FQueuedMutex);
    FQueued.push_back(std::move(lines));
    if (!FDeliveryPosted)
        PostDelivery();
}

void TDdeServer::PostDelivery()
{
    FDeliveryPosted = true;
    // A call still on its way when the server goes is dropped with it; the serving thread, which posts too, has
    // ended by then (Close).
    QMetaObject::invokeMethod(this, THandedCall([this] { DeliverNext(); }), Qt::QueuedConnection);
}

void TDdeServer::DeliverNext()
{
    QStringList lines;
    {
        const std::lock_guard lock(FQueuedMutex);
        FDeliveryPosted = false;
        if (FQueued.empty())
            return;
        lines = std::move(FQueued.front());
        FQueued.pop_front();
        // The next one waits for the next turn of the event loop, so that the window's own events come between
        // two requests; posted before this one goes out, so that a handler's modal loop takes it.
        if (!FQueued.empty())
            PostDelivery();
    }
    // May delete the server.
    emit RequestReceived(lines);
}
