#include "DdeClient.h"
#include "DdeRequest.h"
#include "DdeServer.h"
#include "DdeServerConnection.h"
#include "DdeSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

#include "FullQueue.h"
#include "TestHelpers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A client socket connected to a socket path, or -1.
int ConnectRaw(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes on a connected socket and ends sending.
void SendOnly(int fd, const QByteArray& bytes)
{
    ::send(fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
}

// The server's one-byte answer on a connected socket, or 0 for none.
char ReadAnswer(int fd)
{
    char answer = 0;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 5000) == 1 && ::recv(fd, &answer, 1, 0) != 1)
        answer = 0;
    return answer;
}

// Sends raw bytes to a socket path and returns the server's one-byte answer, or 0 for none.
char SendRaw(const QString& path, const QByteArray& bytes)
{
    const int fd = ConnectRaw(path);
    if (fd < 0)
        return 0;
    SendOnly(fd, bytes);
    const char answer = ReadAnswer(fd);
    ::close(fd);
    return answer;
}

// Lowers the process's descriptor limit to what is open and fills every free number below it, so the next
// descriptor anything asks for fails with EMFILE; undone when it goes.
class TDescriptorsExhausted
{
public:
    TDescriptorsExhausted()
    {
        ::getrlimit(RLIMIT_NOFILE, &FSaved);
        int highest = 0;
        for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, entry.toInt());
        rlimit lowered = FSaved;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            FFillers.push_back(fd);
    }
    ~TDescriptorsExhausted()
    {
        for (const int fd : FFillers)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &FSaved);
    }
    TDescriptorsExhausted(const TDescriptorsExhausted&) = delete;
    TDescriptorsExhausted& operator=(const TDescriptorsExhausted&) = delete;

private:
    rlimit FSaved{};
    std::vector<int> FFillers;
};

// Runs a fixed number of event-loop turns and counts how often the notifier woke up meanwhile.
int ActivationsOver(QSocketNotifier* notifier, int turns)
{
    int activations = 0;
    const QMetaObject::Connection counting =
        QObject::connect(notifier, &QSocketNotifier::activated, [&activations] { ++activations; });
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents();
    QObject::disconnect(counting);
    return activations;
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
    QSocketNotifier* ListeningNotifier() const
    {
        return FServer.findChild<QSocketNotifier*>(QString(), Qt::FindDirectChildrenOnly);
    }
    qsizetype Connections() const
    {
        return FServer.findChildren<TDdeServerConnection*>(Qt::FindDirectChildrenOnly).size();
    }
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

// Without descriptors left, a waiting connection keeps the listening socket readable: the server must not
// try again on every turn of the event loop (a same-user process could make the tool spin that way), and
// must take the connection once descriptors are free again.
TEST_F(DdeServerTest, OutOfDescriptorsPausesAcceptingInsteadOfSpinning)
{
    const int client = ConnectRaw(FServer.SocketPath());
    ASSERT_GE(client, 0);
    QSocketNotifier* notifier = ListeningNotifier();
    ASSERT_NE(notifier, nullptr);
    int activations = 0;
    {
        const TDescriptorsExhausted exhausted;
        activations = ActivationsOver(notifier, 200);
    }
    EXPECT_LE(activations, 2);
    SendOnly(client, DdeRequest::Encode({QStringLiteral("after")}));
    EXPECT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(ReadAnswer(client), TDdeServerConnection::Ack);
    ::close(client);
}

// Idle connections of a same-user process hold at most MaxConnections descriptors; a request behind them waits
// until one ends.
TEST_F(DdeServerTest, ServesAtMostMaxConnectionsAtOnce)
{
    std::vector<int> idle;
    for (int i = 0; i < TDdeServer::MaxConnections; ++i) {
        idle.push_back(ConnectRaw(FServer.SocketPath()));
        ASSERT_GE(idle.back(), 0);
        QCoreApplication::processEvents();
    }
    const QDeadlineTimer deadline(5000);
    while (Connections() < TDdeServer::MaxConnections && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(Connections(), TDdeServer::MaxConnections);

    const int behind = ConnectRaw(FServer.SocketPath());
    ASSERT_GE(behind, 0);
    SendOnly(behind, DdeRequest::Encode({QStringLiteral("behind")}));
    EXPECT_LE(ActivationsOver(ListeningNotifier(), 200), 1);
    EXPECT_EQ(Connections(), TDdeServer::MaxConnections);
    EXPECT_EQ(FSpy.count(), 0);

    for (const int fd : idle)
        ::close(fd);
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(Request(0), QStringList{QStringLiteral("behind")});
    EXPECT_EQ(ReadAnswer(behind), TDdeServerConnection::Ack);
    ::close(behind);
}

// More clients at once than the listening queue and the served connections hold, while the server's thread is
// busy elsewhere: those that find the queue full try again, and every request arrives.
TEST_F(DdeServerTest, ABurstLargerThanTheListeningQueueLosesNoRequest)
{
    constexpr int Clients = 3 * (TDdeServer::ListenBacklog + TDdeServer::MaxConnections);
    std::vector<std::future<bool>> sent;
    QSet<QString> expected;
    for (int i = 0; i < Clients; ++i) {
        expected.insert(QString::number(i));
        sent.push_back(
            std::async(std::launch::async, [i] { return SendLines(QStringLiteral("Tempril"), {QString::number(i)}); }));
    }
    // Nothing is accepted meanwhile: the queue fills up.
    QThread::msleep(500);
    for (auto& each : sent) {
        while (each.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(each.get());
    }
    ASSERT_TRUE(WaitForRequests(FSpy, Clients));
    QSet<QString> arrived;
    for (int i = 0; i < FSpy.count(); ++i)
        arrived.insert(Request(i).value(0));
    EXPECT_EQ(arrived, expected);
}

// A server that is there but never takes a connection: the client gives up after its wait and tells why.
TEST(DdeClient, GivesUpOnAQueueThatStaysFullAndSaysTheServerWasBusy)
{
    const TFullQueue full(DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Full")));
    ASSERT_TRUE(full.Full());

    TDdeClient client;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(client.Connect(QStringLiteral("Full"), 300));
    EXPECT_TRUE(client.ServerBusy());
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_LT(waited.elapsed(), 3000);

    EXPECT_FALSE(client.Connect(QStringLiteral("Nobody"), 300));
    EXPECT_FALSE(client.ServerBusy()) << "no server at all is not a busy one";
}
