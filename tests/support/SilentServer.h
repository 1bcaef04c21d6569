/*
 * Runs a Unix-domain stream listener at a path, for tests against a peer that accepts connections
 * but never answers. The constructor binds and listens, then starts a thread in Serve that waits
 * in poll on both the listening socket and an eventfd. The destructor signals that eventfd, joins
 * the thread, closes every held descriptor and deletes the socket file. Accepted is read by the
 * test thread while the server thread counts.
 */
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A listening socket at the path that takes every connection and confirms no request: it either never reads
// from a connection, or reads the request whole and then ends the connection without an answer.
class TSilentServer
{
public:
    enum class TMode
    {
        NeverReads,
        ReadsAndHangsUp
    };

    TSilentServer(const QString& path, TMode mode) : FPath(path), FMode(mode)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // The address was zero-initialized, so a path shorter than sun_path still ends with a
        // terminating zero.
        std::memcpy(address.sun_path, native.constData(), native.size());
        FServer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        FListening = ::bind(FServer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::listen(FServer, 16) == 0;
        // The thread starts only if bind and listen both succeeded, so Serve never polls a socket
        // that is not listening.
        if (FListening)
            FThread = std::thread([this] { Serve(); });
    }
    ~TSilentServer()
    {
        const std::uint64_t one = 1;
        // Writing to the eventfd wakes poll in Serve, which then returns; without it the join
        // would block forever.
        [[maybe_unused]] const ssize_t woken = ::write(FStop, &one, sizeof(one));
        if (FThread.joinable())
            FThread.join();
        for (const int fd : FKept)
            ::close(fd);
        ::close(FStop);
        ::close(FServer);
        QFile::remove(FPath);
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    bool Listening() const { return FListening; }
    int Accepted() const { return FAccepted; }

private:
    void Serve()
    {
        for (;;) {
            pollfd waits[] = {{FServer, POLLIN, 0}, {FStop, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN))
                return;
            const int fd = ::accept4(FServer, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++FAccepted;
            if (FMode == TMode::NeverReads) {
                // The descriptor stays open until the destructor, so the peer sees neither data
                // nor a hangup.
                FKept.push_back(fd);
                continue;
            }
            char byte = 1;
            // Reading stops at the first zero byte, which ends the request, or when recv reports
            // end of stream or an error.
            while (byte != 0 && ::recv(fd, &byte, 1, 0) == 1) {
            }
            ::close(fd);
        }
    }

    QString FPath;
    TMode FMode;
    int FServer = -1;
    int FStop = ::eventfd(0, EFD_CLOEXEC);
    bool FListening = false;
    // Atomic because Serve increments it while the test thread reads it through Accepted.
    std::atomic<int> FAccepted{0};
    std::vector<int> FKept;
    std::thread FThread;
};
