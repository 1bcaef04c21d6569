#pragma once

#include <QFile>
#include <QString>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket file at the path that nobody listens on, as a server that died leaves it behind; removed when the
// object goes.
class TDeadSocket
{
public:
    explicit TDeadSocket(const QString& path) : FPath(path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), native.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        FMade = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~TDeadSocket() { QFile::remove(FPath); }
    TDeadSocket(const TDeadSocket&) = delete;
    TDeadSocket& operator=(const TDeadSocket&) = delete;

    bool Made() const { return FMade; }

private:
    QString FPath;
    bool FMade = false;
};
