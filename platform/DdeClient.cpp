/*
 * Opens a local stream socket to a server of a topic and sends one request over it. Connect walks
 * the paths serving the topic and calls ConnectTo on each, which leaves FFd open only on success.
 * Execute then writes the request and reads one answer byte, and Disconnect closes FFd. Every
 * failed attempt closes its descriptor before the next one is opened.
 */
#include "DdeClient.h"

#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QDeadlineTimer>
#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// The longest pause between two attempts at a full queue.
constexpr std::chrono::milliseconds MaxBusyPause = 100ms;

// Waits until the socket is ready for the given events or the deadline passes.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        // A deadline that never expires gives remainingTime() -1, which poll takes as no limit.
        // Any reported event counts as ready, including an error or a hang-up.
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

bool TDdeClient::Connect(const QString& topic, int busyWaitMs)
{
    Disconnect();
    FServerBusy = false;
    const QDeadlineTimer deadline(busyWaitMs);
    std::chrono::milliseconds pause(5);
    for (;;) {
        bool busy = false;
        for (const QString& path : DdeSocket::PathsServingTopic(topic)) {
            const TAttempt attempt = ConnectTo(path);
            if (attempt == TAttempt::Connected)
                return true;
            busy = busy || attempt == TAttempt::Busy;
        }
        // Only a busy server is worth asking again; if every path refused, the call ends at once.
        if (!busy || deadline.hasExpired()) {
            FServerBusy = busy;
            return false;
        }
        // Pauses run 5, 10, 20, 40, 80 and then 100 ms, each cut to the time left.
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(pause, deadline.remainingTimeAsDuration()));
        pause = std::min(pause * 2, MaxBusyPause);
    }
}

TDdeClient::TAttempt TDdeClient::ConnectTo(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return TAttempt::Refused;
    // The address was zeroed and the path is shorter than sun_path, so the copied name stays
    // NUL-terminated.
    std::memcpy(address.sun_path, native.constData(), native.size());
    FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FFd < 0)
        return TAttempt::Refused;
    if (::connect(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        // A server running as another user is closed and counted as a refusal.
        if (DdeSocket::PeerIsSameUser(FFd))
            return TAttempt::Connected;
        Disconnect();
        return TAttempt::Refused;
    }
    // On a local socket EAGAIN is no connection in progress: the server's queue is full and this socket stays
    // unconnected, so only a new attempt can get in.
    const bool busy = errno == EAGAIN || errno == EINTR;
    Disconnect();
    return busy ? TAttempt::Busy : TAttempt::Refused;
}

bool TDdeClient::Execute(const QByteArray& request, int ackWaitMs)
{
    FAcknowledged = false;
    if (FFd < 0)
        return false;
    const QDeadlineTimer deadline(ackWaitMs);
    qsizetype sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal.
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
    // The wait for the answer shares the deadline with the sends, so a slow send shortens it.
    // Without an answer, FAcknowledged stays false.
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
