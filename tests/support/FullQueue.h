/*
 * Sets up a Unix socket that listens with a backlog of 0 and never accepts. It then connects
 * nonblocking clients until a connect fails, so a further client finds the queue full. Full
 * reports whether that failure was EAGAIN. The destructor closes the clients and the listener and
 * removes the socket file.
 */
#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A listening socket at the path that never takes a connection, with its queue filled up.
class TFullQueue
{
public:
    explicit TFullQueue(const QString& path) : FPath(path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), native.size());
        const auto* where = reinterpret_cast<const sockaddr*>(&address);
        FServer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // If bind or listen fails, no client is made and Full stays false.
        if (::bind(FServer, where, sizeof(address)) != 0 || ::listen(FServer, 0) != 0)
            return;
        // Each client stays open so its pending connection keeps its place in the queue. The loop
        // ends at the first failed connect, or when no socket can be made, which leaves Full
        // false.
        for (int fd; (fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) >= 0;) {
            FWaiting.push_back(fd);
            if (::connect(fd, where, sizeof(address)) != 0) {
                FFull = errno == EAGAIN;
                return;
            }
        }
    }
    ~TFullQueue()
    {
        for (const int fd : FWaiting)
            ::close(fd);
        ::close(FServer);
        QFile::remove(FPath);
    }
    TFullQueue(const TFullQueue&) = delete;
    TFullQueue& operator=(const TFullQueue&) = delete;
    bool Full() const { return FFull; }

private:
    QString FPath;
    int FServer = -1;
    std::vector<int> FWaiting;
    bool FFull = false;
};
