/*
 * Serves connections on a thread of its own with one poll over the wake-up eventfd, the listening
 * socket and each open connection, timed out by the nearest deadline or accept pause. Each turn
 * drops connections past their deadline, serves the readable ones, removes those that ended, then
 * accepts new ones. A write to the eventfd from the destructor ends the loop before the join.
 */
#include "DdeServerThread.h"

#include "DdeServer.h"
#include "DdeSocket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace
{
constexpr std::chrono::milliseconds AcceptRetry(TDdeServer::AcceptRetryMs);
constexpr std::size_t MaxConnections = TDdeServer::MaxConnections;
} // namespace

std::unique_ptr<TDdeServerThread> TDdeServerThread::Start(int listenFd, std::chrono::milliseconds connectionTimeout,
                                                          TDeliver deliver, QString& error)
{
    // Non-blocking, so the destructor's write fails rather than blocks if the counter is full.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        error = QStringLiteral("cannot create the serving thread's wake-up: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    std::unique_ptr<TDdeServerThread> server(
        new TDdeServerThread(listenFd, wakeFd, connectionTimeout, std::move(deliver)));
    try {
        // Run reads the object's fields, so it is built first; if the thread fails, the unique_ptr
        // frees it, closing wakeFd, with no thread to join.
        server->FThread = std::thread(&TDdeServerThread::Run, server.get());
    } catch (const std::system_error& failure) {
        error = QStringLiteral("cannot start the serving thread: %1").arg(QString::fromLocal8Bit(failure.what()));
        return nullptr;
    }
    return server;
}

TDdeServerThread::TDdeServerThread(int listenFd, int wakeFd, std::chrono::milliseconds connectionTimeout,
                                   TDeliver deliver)
    : FListenFd(listenFd), FWakeFd(wakeFd), FConnectionTimeout(connectionTimeout), FDeliver(std::move(deliver))
{
}

TDdeServerThread::~TDdeServerThread()
{
    if (FThread.joinable()) {
        const std::uint64_t one = 1;
        // Only fails when the counter is full, and then the thread is woken already.
        [[maybe_unused]] const ssize_t written = ::write(FWakeFd, &one, sizeof(one));
        FThread.join();
    }
    ::close(FWakeFd);
}

void TDdeServerThread::Run()
{
    std::vector<pollfd> polled;
    for (;;) {
        const TClock::time_point now = TClock::now();
        DropStalled(now);
        // A default FResumeAt is the clock's epoch, which never holds accepting back.
        const bool accepting = FConnections.size() < MaxConnections && now >= FResumeAt;
        polled.clear();
        polled.push_back({FWakeFd, POLLIN, 0});
        // A negative descriptor is left out: at the limit, or resting, the waiting connections stay in the
        // listening queue, which keeps the socket readable and would wake the thread again at once.
        polled.push_back({accepting ? FListenFd : -1, POLLIN, 0});
        for (const auto& connection : FConnections)
            polled.push_back({connection->Fd(), POLLIN, 0});
        // Any other poll failure sleeps AcceptRetry so a lasting error does not spin.
        if (::poll(polled.data(), polled.size(), PollTimeoutMs(now)) < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(AcceptRetry);
            continue;
        }
        // Connections still open close unanswered when the object destroys FConnections.
        if (polled[0].revents != 0)
            return;
        // polled[i + 2] is FConnections[i] as both keep the same order after the two fixed
        // entries; ended ones are only reset here and erased after the loop, so indices stay
        // aligned.
        for (std::size_t i = 0; i < FConnections.size(); ++i) {
            if (polled[i + 2].revents != 0 && Serve(*FConnections[i]))
                FConnections[i].reset();
        }
        std::erase(FConnections, nullptr);
        // Accepting after the erase lets places freed this turn be reused at once.
        if (polled[1].revents != 0)
            AcceptPending();
    }
}

int TDdeServerThread::PollTimeoutMs(TClock::time_point now) const
{
    TClock::time_point until = TClock::time_point::max();
    for (const auto& connection : FConnections)
        until = std::min(until, connection->Deadline());
    if (FConnections.size() < MaxConnections && FResumeAt > now)
        until = std::min(until, FResumeAt);
    if (until == TClock::time_point::max())
        return -1;
    // Rounding up keeps poll from waking just before a deadline: 1.2 ms left waits 2 ms; one
    // already past gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, INT_MAX));
}

void TDdeServerThread::DropStalled(TClock::time_point now)
{
    std::erase_if(FConnections, [now](const auto& connection) { return connection->Deadline() <= now; });
}

void TDdeServerThread::AcceptPending()
{
    // Drains the listening queue until accept would block or the limit is reached.
    while (FConnections.size() < MaxConnections) {
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // ECONNABORTED is a client that left while waiting; the next may still be there.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors or memory: the connection stays waiting, so trying again at once would spin.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                FResumeAt = TClock::now() + AcceptRetry;
            return;
        }
        // Closed unread; it takes no place among the connections.
        if (!DdeSocket::PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        FConnections.push_back(std::make_unique<TDdeServerConnection>(fd, TClock::now() + FConnectionTimeout));
    }
}

bool TDdeServerThread::Serve(TDdeServerConnection& connection)
{
    switch (connection.ReadAvailable()) {
    case TDdeServerConnection::TState::Reading:
        return false;
    case TDdeServerConnection::TState::Complete:
        // Kept only when its client was there to be told: one that gave up waiting has reported a failure, and
        // its request must not be taken behind its back.
        if (connection.Answer(TDdeServerConnection::Ack))
            FDeliver(connection.TakeLines());
        return true;
    case TDdeServerConnection::TState::TooLarge:
        // Refused without reading the rest; the connection ends whether or not the byte arrives.
        connection.Answer(TDdeServerConnection::Nak);
        return true;
    case TDdeServerConnection::TState::Gone:
        return true;
    }
    return true;
}
