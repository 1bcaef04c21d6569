#include "DdeClient.h"
#include "DdeRequest.h"
#include "DdeServer.h"
#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>

#include "TestHelpers.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Sends raw bytes to a socket path and returns the server's one-byte answer, or 0 for none.
char SendRaw(const QString& path, const QByteArray& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    char answer = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        ::send(fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 5000) == 1 && ::recv(fd, &answer, 1, 0) != 1)
            answer = 0;
    }
    ::close(fd);
    return answer;
}

bool SendLines(const QString& topic, const QStringList& lines, bool* acknowledged = nullptr)
{
    TDdeClient client;
    if (!client.Connect(topic))
        return false;
    const bool sent = client.Execute(DdeRequest::Encode(lines));
    if (acknowledged)
        *acknowledged = client.Acknowledged();
    return sent;
}

bool WaitForRequests(QSignalSpy& spy, int count)
{
    const QDeadlineTimer deadline(5000);
    while (spy.count() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return spy.count() >= count;
}

class DdeServerTest : public ::testing::Test
{
protected:
    TDdeServer FServer{QStringLiteral("tempril"), QStringLiteral("Tempril")};
    QSignalSpy FSpy{&FServer, &TDdeServer::RequestReceived};

    void SetUp() override { ASSERT_TRUE(FServer.Listen()) << FServer.ErrorString().toStdString(); }

    QStringList Request(int n) const { return FSpy.at(n).at(0).toStringList(); }
};
} // namespace

TEST_F(DdeServerTest, DeliversEachRequestsLinesAndAcknowledges)
{
    const QStringList lines{QStringLiteral("tempril://auth?oauth_token=S%3Ds1&edam_userId=123"),
                            QStringLiteral("second line")};
    bool acknowledged = false;
    EXPECT_TRUE(RunBeside([&] { return SendLines(QStringLiteral("Tempril"), lines, &acknowledged); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(Request(0), lines);
    EXPECT_TRUE(acknowledged);

    EXPECT_TRUE(RunBeside([&] { return SendLines(QStringLiteral("Tempril"), {}); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 2));
    EXPECT_TRUE(Request(1).isEmpty());
}

TEST_F(DdeServerTest, ServesOnlyItsOwnTopic)
{
    EXPECT_FALSE(SendLines(QStringLiteral("Other"), {QStringLiteral("x")}));
    EXPECT_FALSE(SendLines(QStringLiteral("tempril"), {QStringLiteral("x")}));
}

TEST_F(DdeServerTest, SurvivesGarbageAndRefusesOversizedRequests)
{
    const QString path = FServer.SocketPath();
    // Bytes without an end: nothing is delivered.
    EXPECT_EQ(RunBeside([&] { return SendRaw(path, QByteArray("\x01\x02\xFF garbage", 11)); }), 0);
    // Bytes that are no valid text but are ended: delivered as text with replacement characters.
    EXPECT_EQ(RunBeside([&] { return SendRaw(path, QByteArray("\xC3\x28\r\n\0", 5)); }), TDdeServerConnection::Ack);
    // Too many bytes: refused, never delivered.
    EXPECT_EQ(RunBeside([&] { return SendRaw(path, QByteArray(100 * 1024, 'a') + '\0'); }), TDdeServerConnection::Nak);
    EXPECT_EQ(RunBeside([&] { return SendRaw(path, QByteArray(DdeRequest::MaxBytes, 'a') + '\0'); }),
              TDdeServerConnection::Nak);

    EXPECT_TRUE(RunBeside([&] { return SendLines(QStringLiteral("Tempril"), {QStringLiteral("after")}); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 2));
    EXPECT_EQ(FSpy.count(), 2);
    EXPECT_EQ(Request(0).size(), 1);
    EXPECT_EQ(Request(1), QStringList{QStringLiteral("after")});
}

TEST_F(DdeServerTest, ALiveServerIsNeverTakenOver)
{
    TDdeServer rival(QStringLiteral("tempril"), QStringLiteral("Tempril"));
    EXPECT_FALSE(rival.Listen());
    EXPECT_FALSE(rival.ErrorString().isEmpty());
    rival.Close();

    EXPECT_TRUE(RunBeside([&] { return SendLines(QStringLiteral("Tempril"), {QStringLiteral("still here")}); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(Request(0), QStringList{QStringLiteral("still here")});
}

TEST_F(DdeServerTest, ReachesAServerOfAnyServiceAndKeepsItsSocketPrivate)
{
    TDdeServer other(QStringLiteral("zzz-other"), QStringLiteral("Elsewhere"));
    ASSERT_TRUE(other.Listen());
    QSignalSpy otherSpy(&other, &TDdeServer::RequestReceived);
    EXPECT_TRUE(RunBeside([&] { return SendLines(QStringLiteral("Elsewhere"), {QStringLiteral("x")}); }));
    ASSERT_TRUE(WaitForRequests(otherSpy, 1));

    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(FServer.SocketPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DdeServer, ReplacesASocketThatADeadServerLeftBehind)
{
    const QString path = DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Stale"));
    {
        // A socket file without a server behind it, as a crash leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), native.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    EXPECT_FALSE(RunBeside([] { return SendLines(QStringLiteral("Stale"), {QStringLiteral("lost")}); }));

    TDdeServer server(QStringLiteral("tempril"), QStringLiteral("Stale"));
    ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
    QSignalSpy spy(&server, &TDdeServer::RequestReceived);
    EXPECT_TRUE(RunBeside([] { return SendLines(QStringLiteral("Stale"), {QStringLiteral("arrives")}); }));
    ASSERT_TRUE(WaitForRequests(spy, 1));

    server.Close();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DdeServer, AHandlerMayDeleteTheServer)
{
    auto* server = new TDdeServer(QStringLiteral("tempril"), QStringLiteral("Deleting"));
    ASSERT_TRUE(server->Listen());
    bool handled = false;
    QObject::connect(server, &TDdeServer::RequestReceived, server, [&handled, server] {
        handled = true;
        delete server;
    });
    EXPECT_TRUE(RunBeside([] { return SendLines(QStringLiteral("Deleting"), {QStringLiteral("x")}); }));
    const QDeadlineTimer deadline(5000);
    while (!handled && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(handled);
}
