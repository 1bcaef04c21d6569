#include "DdeClient.h"

#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QDeadlineTimer>
#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// Waits until the socket is ready for the given events or the deadline passes.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const int rc = ::poll(&entry, 1, static_cast<int>(deadline.remainingTime()));
        if (rc > 0)
            return true;
        if (rc == 0 || errno != EINTR)
            return false;
    }
}
} // namespace

TDdeClient::~TDdeClient()
{
    Disconnect();
}

bool TDdeClient::Connect(const QString& topic, int timeoutMs)
{
    Disconnect();
    for (const QString& path : DdeSocket::PathsServingTopic(topic)) {
        if (ConnectTo(path, timeoutMs))
            return true;
    }
    return false;
}

bool TDdeClient::ConnectTo(const QString& path, int timeoutMs)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, native.constData(), native.size());
    FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FFd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    bool connected = ::connect(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // A full backlog makes a local connect wait; give the server the rest of the time.
    if (!connected && errno == EAGAIN && WaitFor(FFd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof(error);
        connected = ::getsockopt(FFd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (connected && DdeSocket::PeerIsSameUser(FFd))
        return true;
    Disconnect();
    return false;
}

bool TDdeClient::Execute(const QByteArray& request, int ackWaitMs)
{
    FAcknowledged = false;
    if (FFd < 0)
        return false;
    const QDeadlineTimer deadline(ackWaitMs);
    qsizetype sent = 0;
    while (sent < request.size()) {
        const ssize_t count = ::send(FFd, request.constData() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN && WaitFor(FFd, POLLOUT, deadline))
            continue;
        return false;
    }
    char answer = 0;
    if (WaitFor(FFd, POLLIN, deadline) && ::recv(FFd, &answer, 1, MSG_DONTWAIT) == 1)
        FAcknowledged = answer == TDdeServerConnection::Ack;
    return true;
}

void TDdeClient::Disconnect()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}
