// The hand-over server while the handlers of its requests keep dialogs open.
#include "DdeRequest.h"
#include "DdeServer.h"
#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Sends one request to the server's socket as a client does and returns its one-byte answer, or 0 for none.
char SendRequest(const QString& path, const QString& line)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    char answer = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        const QByteArray request = DdeRequest::Encode({line});
        ::send(fd, request.constData(), request.size(), MSG_NOSIGNAL);
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 20000) != 1 || ::recv(fd, &answer, 1, 0) != 1)
            answer = 0;
    }
    ::close(fd);
    return answer;
}
} // namespace

// Each handler opens a dialog, and the next request comes while all the dialogs before it are still open: every
// request is still answered and handed on, more of them than the server serves at once, since a connection
// ends as soon as it has answered.
TEST(DdeServerOpenDialogs, RequestsGoOnArrivingWhileTheirHandlersKeepDialogsOpen)
{
    TDdeServer server(QStringLiteral("tempril"), QStringLiteral("Tempril"));
    ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
    constexpr int Requests = TDdeServer::MaxConnections + 2;
    const QDeadlineTimer deadline(60000);
    QStringList handled;
    std::vector<std::future<char>> answers;
    const auto sendNext = [&] {
        answers.push_back(std::async(std::launch::async, [path = server.SocketPath(), n = answers.size()] {
            return SendRequest(path, QString::number(n));
        }));
    };
    QObject::connect(&server, &TDdeServer::RequestReceived, &server, [&](const QStringList& lines) {
        handled.append(lines.value(0));
        if (handled.size() == Requests)
            return;
        QEventLoop dialog;
        QTimer closes;
        QObject::connect(&closes, &QTimer::timeout, &dialog, [&] {
            if (handled.size() == Requests || deadline.hasExpired())
                dialog.quit();
        });
        closes.start(10);
        sendNext();
        dialog.exec();
    });
    sendNext();
    while (handled.size() < Requests && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    ASSERT_EQ(handled.size(), Requests);
    for (int n = 0; n < Requests; ++n) {
        EXPECT_EQ(handled.at(n), QString::number(n));
        EXPECT_EQ(answers.at(static_cast<std::size_t>(n)).get(), TDdeServerConnection::Ack) << n;
    }
}
