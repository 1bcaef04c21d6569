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
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "DeadSocket.h"
#include "FullQueue.h"
#include "TestHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace
{
// Connects the socket fd to a socket path; false, with errno set, when that fails.
bool ConnectTo(int fd, const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// A client socket connected to a socket path, or -1.
int ConnectRaw(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!ConnectTo(fd, path)) {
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

// A client socket connected to a socket path that has sent the first half of a request, or -1.
int ConnectHalfway(const QString& path)
{
    const QByteArray request = DdeRequest::Encode({QStringLiteral("halfway")});
    const int fd = ConnectRaw(path);
    if (fd >= 0 && ::send(fd, request.constData(), request.size() / 2, MSG_NOSIGNAL) != request.size() / 2) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closes the connected socket without answering, waiting for that as long as a test waits.
// Whether it had read all that was sent decides how the close shows: an orderly end, or a reset for bytes left
// unread.
bool ClosedUnanswered(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, TestWaitMs) != 1)
        return false;
    char answer = 0;
    const ssize_t got = ::recv(fd, &answer, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno == ECONNRESET);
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

// How many sockets this process holds open: each connection a server has accepted adds one beside the client's
// own end.
int OpenSockets()
{
    int sockets = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    while (const dirent* entry = ::readdir(folder)) {
        char target[64] = {};
        if (::readlinkat(::dirfd(folder), entry->d_name, target, sizeof(target) - 1) > 0 &&
            std::strncmp(target, "socket:", 7) == 0)
            ++sockets;
    }
    ::closedir(folder);
    return sockets;
}

// The ids of this process's threads.
std::set<pid_t> Threads()
{
    std::set<pid_t> ids;
    for (const QString& entry : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(entry.toInt());
    return ids;
}

// Listens again, and gives the id of the thread that serves the server from then on, or 0.
pid_t ListenAndFindServingThread(TDdeServer& server)
{
    server.Close();
    const std::set<pid_t> before = Threads();
    if (!server.Listen())
        return 0;
    const std::set<pid_t> after = Threads();
    std::vector<pid_t> started;
    std::ranges::set_difference(after, before, std::back_inserter(started));
    return started.size() == 1 ? started.front() : 0;
}

// The processor time that a thread of this process has used, or nothing when its clock cannot be read. The
// kernel's clock of one thread is named as pthread_getcpuclockid names it: the thread id inverted, above three bits
// that ask for a thread's (4) scheduler time (2). Reading it needs no descriptor.
std::optional<std::chrono::nanoseconds> CpuTimeOf(pid_t thread)
{
    const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(thread) << 3) | 6u);
    timespec used{};
    if (::clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// The share of a processor that a thread of this process used while this thread slept for a while; not a number,
// which passes no bound, when the thread's clock cannot be read.
double BusyShare(pid_t thread)
{
    const auto cpuBefore = CpuTimeOf(thread);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * TDdeServer::AcceptRetryMs));
    const auto cpuAfter = CpuTimeOf(thread);
    if (!cpuBefore || !cpuAfter)
        return std::numeric_limits<double>::quiet_NaN();
    const std::chrono::duration<double> used = *cpuAfter - *cpuBefore;
    const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - wallBefore;
    return used / passed;
}

// A serving thread that waits uses next to nothing: a few thousandths of a processor, up to about a hundredth under
// the sanitizers on a loaded machine. One that spins gets its fair part of the processors, still a sixth of one
// with three times as many busy processes as processors.
constexpr double SpinningShare = 0.05;

// Sends one request as a second instance does, waiting for the answer as long as it does unless told; true when
// the server acknowledged it.
bool Acknowledged(const QString& topic, const QStringList& lines, int waitMs = TDdeClient::DefaultBusyWaitMs)
{
    TDdeClient client;
    return client.Connect(topic, waitMs) && client.Execute(DdeRequest::Encode(lines), waitMs) && client.Acknowledged();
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
    const QDeadlineTimer deadline(TestWaitMs);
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
    // Opens MaxConnections connections that send nothing and waits until the server has taken them all, so that
    // the next connection waits in the listening queue.
    std::vector<int> HoldEveryConnection()
    {
        const int before = OpenSockets();
        std::vector<int> idle;
        for (int i = 0; i < TDdeServer::MaxConnections; ++i)
            idle.push_back(ConnectRaw(FServer.SocketPath()));
        EXPECT_TRUE(WaitUntil([&] { return OpenSockets() == before + 2 * TDdeServer::MaxConnections; }))
            << OpenSockets() - before;
        return idle;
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
    const QDeadlineTimer deadline(TestWaitMs);
    while (!handled && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(handled);
}

// Without descriptors left, a waiting connection keeps the listening socket readable: the server must not
// try again at once, again and again (a same-user process could make the tool spin that way), and must take the
// connection once descriptors are free again.
TEST_F(DdeServerTest, OutOfDescriptorsPausesAcceptingInsteadOfSpinning)
{
    const pid_t serving = ListenAndFindServingThread(FServer);
    ASSERT_NE(serving, 0);
    // Made before, connected after the descriptors run out: connecting takes none.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    // The serving thread has run and served once before the descriptors run out: the undefined-behaviour
    // sanitizer needs a descriptor of its own the first time it checks a type on a thread.
    ASSERT_TRUE(RunBeside([] { return Acknowledged(QStringLiteral("Tempril"), {QStringLiteral("before")}); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    double busy = 0;
    {
        const TDescriptorsExhausted exhausted;
        ASSERT_TRUE(ConnectTo(client, FServer.SocketPath()));
        busy = BusyShare(serving);
    }
    EXPECT_LT(busy, SpinningShare);
    SendOnly(client, DdeRequest::Encode({QStringLiteral("after")}));
    ASSERT_TRUE(WaitForRequests(FSpy, 2));
    EXPECT_EQ(Request(1), QStringList{QStringLiteral("after")});
    EXPECT_EQ(ReadAnswer(client), TDdeServerConnection::Ack);
    ::close(client);
}

// A client that stalls halfway through its request (a hung second instance) is closed unanswered once the
// connection's time is up: clients stalled in every place keep a request behind them waiting that long, no longer.
TEST(DdeServer, ClientsStalledHalfwayAreDroppedInTimeForARequestBehindThem)
{
    constexpr std::chrono::milliseconds bound(TDdeServer::ConnectionTimeoutMs / 10);
    TDdeServer server(QStringLiteral("tempril"), QStringLiteral("Stalled"), nullptr, bound);
    ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
    QSignalSpy spy(&server, &TDdeServer::RequestReceived);
    QElapsedTimer sinceConnecting;
    sinceConnecting.start();
    std::vector<int> stalled;
    for (int i = 0; i < TDdeServer::MaxConnections; ++i) {
        stalled.push_back(ConnectHalfway(server.SocketPath()));
        ASSERT_GE(stalled.back(), 0);
    }
    // Behind them in the listening queue, it gets a place only when a stalled one has lost its own; it waits for
    // its answer less than the tool's own bound, which would keep it out all that time.
    ASSERT_TRUE(RunBeside([] {
        return Acknowledged(QStringLiteral("Stalled"), {QStringLiteral("behind")}, TDdeServer::ConnectionTimeoutMs / 2);
    }));
    EXPECT_GE(sinceConnecting.elapsed(), bound.count()) << "a stalled client was dropped before its time";
    ASSERT_TRUE(WaitForRequests(spy, 1));
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("behind")});
    for (const int fd : stalled) {
        EXPECT_TRUE(ClosedUnanswered(fd));
        ::close(fd);
    }
}

// A client that leaves halfway through its request frees its place at once, not when the connection's time is up
// (here far longer than any wait of the test): as many of them as there are places keep no later request out.
TEST(DdeServer, ClientsThatLeaveHalfwayFreeTheirPlacesAtOnce)
{
    TDdeServer server(QStringLiteral("tempril"), QStringLiteral("Leaving"), nullptr, std::chrono::hours(1));
    ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
    QSignalSpy spy(&server, &TDdeServer::RequestReceived);
    const int before = OpenSockets();
    std::vector<int> leaving;
    for (int i = 0; i < TDdeServer::MaxConnections; ++i) {
        leaving.push_back(ConnectHalfway(server.SocketPath()));
        ASSERT_GE(leaving.back(), 0);
    }
    // Each had its place before it left.
    ASSERT_TRUE(WaitUntil([&] { return OpenSockets() == before + 2 * TDdeServer::MaxConnections; }));
    for (const int fd : leaving)
        ::close(fd);
    ASSERT_TRUE(RunBeside([] { return Acknowledged(QStringLiteral("Leaving"), {QStringLiteral("later")}); }));
    ASSERT_TRUE(WaitForRequests(spy, 1));
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("later")});
}

// Idle connections of a same-user process hold at most MaxConnections descriptors; a request behind them waits
// until one ends, and the server does not spin on it meanwhile.
TEST_F(DdeServerTest, ServesAtMostMaxConnectionsAtOnce)
{
    const pid_t serving = ListenAndFindServingThread(FServer);
    ASSERT_NE(serving, 0);
    const std::vector<int> idle = HoldEveryConnection();
    const int held = OpenSockets();
    const int behind = ConnectRaw(FServer.SocketPath());
    ASSERT_GE(behind, 0);
    SendOnly(behind, DdeRequest::Encode({QStringLiteral("behind")}));
    EXPECT_LT(BusyShare(serving), SpinningShare);
    EXPECT_EQ(OpenSockets(), held + 1) << "the connection behind was taken";
    QCoreApplication::processEvents();
    EXPECT_EQ(FSpy.count(), 0);

    for (const int fd : idle)
        ::close(fd);
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(Request(0), QStringList{QStringLiteral("behind")});
    EXPECT_EQ(ReadAnswer(behind), TDdeServerConnection::Ack);
    ::close(behind);
}

// Below its limit the serving thread waits for a connection, a request or the end of a connection's time, with no
// client as with idle ones: one that polled without waiting there would take a processor for as long as the tool
// runs. The connections' time is far longer than the test, so that none of them ends while it is measured.
TEST(DdeServer, RestsWithoutUsingTheProcessorBelowItsLimit)
{
    for (const int clients : {0, 1, TDdeServer::MaxConnections - 1}) {
        SCOPED_TRACE(testing::Message() << clients << " idle clients");
        TDdeServer server(QStringLiteral("tempril"), QStringLiteral("Resting"), nullptr, std::chrono::hours(1));
        // The first thread a process starts may bring a sanitizer's own thread with it: the serving thread is told
        // apart on a second start.
        ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
        const pid_t serving = ListenAndFindServingThread(server);
        ASSERT_NE(serving, 0);
        const int before = OpenSockets();
        std::vector<int> idle;
        for (int i = 0; i < clients; ++i)
            idle.push_back(ConnectRaw(server.SocketPath()));
        EXPECT_TRUE(WaitUntil([&] { return OpenSockets() == before + 2 * clients; })) << "the server took them";
        EXPECT_LT(BusyShare(serving), SpinningShare);
        for (const int fd : idle)
            ::close(fd);
    }
}

// More clients at once than the listening queue and the served connections hold, while the server's own thread
// takes no event until every client has its answer: those that find the queue full try again, each is
// acknowledged, and every request comes out afterwards.
TEST_F(DdeServerTest, ABurstLargerThanTheListeningQueueLosesNoRequest)
{
    constexpr int Clients = 3 * (TDdeServer::ListenBacklog + TDdeServer::MaxConnections);
    std::vector<int> waiting = HoldEveryConnection();
    std::vector<std::future<bool>> sent;
    QSet<QString> expected;
    for (int i = 0; i < Clients; ++i) {
        expected.insert(QString::number(i));
        sent.push_back(std::async(std::launch::async,
                                  [i] { return Acknowledged(QStringLiteral("Tempril"), {QString::number(i)}); }));
    }
    // Connections of this test's own join the queue until it is full; all of them leave without a request.
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (ConnectTo(fd, FServer.SocketPath())) {
            waiting.push_back(fd);
            continue;
        }
        ASSERT_EQ(errno, EAGAIN);
        ::close(fd);
        break;
    }
    for (const int fd : waiting)
        ::close(fd);
    for (auto& each : sent)
        EXPECT_TRUE(each.get());
    ASSERT_TRUE(WaitForRequests(FSpy, Clients));
    QSet<QString> arrived;
    for (int i = 0; i < FSpy.count(); ++i)
        arrived.insert(Request(i).value(0));
    EXPECT_EQ(arrived, expected);
}

// The handler of the first request holds the server's own thread (as connecting an account does) until two more
// clients, one after the other, have had their answer, each waiting as long as a second instance does: both are
// acknowledged while the thread is held, and their lines come out on that thread once it is free, in order.
TEST_F(DdeServerTest, AcknowledgesWhileItsThreadIsHeldAndHandsTheLinesOnAfterwardsInOrder)
{
    std::vector<bool> acknowledged;
    qsizetype handedOnWhileHeld = -1;
    QList<QThread*> handlerThreads;
    QObject::connect(&FServer, &TDdeServer::RequestReceived, &FServer, [&](const QStringList& lines) {
        handlerThreads.append(QThread::currentThread());
        if (lines != QStringList{QStringLiteral("first")})
            return;
        auto later = std::async(std::launch::async, [] {
            return std::vector<bool>{Acknowledged(QStringLiteral("Tempril"), {QStringLiteral("second")}),
                                     Acknowledged(QStringLiteral("Tempril"), {QStringLiteral("third")})};
        });
        acknowledged = later.get();
        handedOnWhileHeld = FSpy.count();
    });
    EXPECT_TRUE(RunBeside([] { return Acknowledged(QStringLiteral("Tempril"), {QStringLiteral("first")}); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 3));
    EXPECT_EQ(acknowledged, (std::vector<bool>{true, true}));
    EXPECT_EQ(handedOnWhileHeld, 1);
    EXPECT_EQ(FSpy.count(), 3);
    EXPECT_EQ(Request(0), QStringList{QStringLiteral("first")});
    EXPECT_EQ(Request(1), QStringList{QStringLiteral("second")});
    EXPECT_EQ(Request(2), QStringList{QStringLiteral("third")});
    EXPECT_EQ(handlerThreads, QList<QThread*>(3, FServer.thread()));
}

// Requests that queued up while the server's own thread took no event come out one per turn of its event loop:
// its other events (here a socket that the first handler makes readable, as input or painting would come to a
// window) are served before the last of them.
TEST_F(DdeServerTest, QueuedRequestsComeOutOnePerTurnOfTheEventLoop)
{
    constexpr int Requests = 4;
    for (int i = 0; i < Requests; ++i) {
        auto sent = std::async(std::launch::async,
                               [i] { return Acknowledged(QStringLiteral("Tempril"), {QString::number(i)}); });
        EXPECT_TRUE(sent.get());
    }
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    QSocketNotifier other(pair[0], QSocketNotifier::Read);
    qsizetype handedOnBeforeOther = -1;
    QObject::connect(&other, &QSocketNotifier::activated, [&] {
        other.setEnabled(false);
        handedOnBeforeOther = FSpy.count();
    });
    QObject::connect(&FServer, &TDdeServer::RequestReceived, [&] {
        if (FSpy.count() == 1)
            ::send(pair[1], "x", 1, MSG_NOSIGNAL);
    });
    ASSERT_TRUE(WaitForRequests(FSpy, Requests));
    EXPECT_TRUE(WaitUntil([&] { return handedOnBeforeOther >= 0; }));
    EXPECT_LT(handedOnBeforeOther, Requests);
    for (int i = 0; i < Requests; ++i)
        EXPECT_EQ(Request(i), QStringList{QString::number(i)});
    ::close(pair[0]);
    ::close(pair[1]);
}

// A client that gave up waiting has told its user that the hand-over failed: its request, found whole only after
// it went, is not taken.
TEST_F(DdeServerTest, ARequestWhoseClientLeftBeforeItsAnswerIsNotTaken)
{
    const std::vector<int> idle = HoldEveryConnection();
    const int leaving = ConnectRaw(FServer.SocketPath());
    ASSERT_GE(leaving, 0);
    SendOnly(leaving, DdeRequest::Encode({QStringLiteral("left")}));
    ::close(leaving);
    const int staying = ConnectRaw(FServer.SocketPath());
    ASSERT_GE(staying, 0);
    SendOnly(staying, DdeRequest::Encode({QStringLiteral("stayed")}));
    for (const int fd : idle)
        ::close(fd);
    // The one that left was read first: had it been taken, it would come out first.
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(Request(0), QStringList{QStringLiteral("stayed")});
    EXPECT_EQ(ReadAnswer(staying), TDdeServerConnection::Ack);
    ::close(staying);
}

// Closing stops the serving thread at once, also while a client is halfway through its request: that client
// finds its connection closed unanswered, every socket of the server is gone, and the name is free to serve again.
TEST_F(DdeServerTest, ClosingEndsTheConnectionsBeingReadAndFreesTheName)
{
    const int before = OpenSockets();
    const int halfway = ConnectRaw(FServer.SocketPath());
    ASSERT_GE(halfway, 0);
    ASSERT_EQ(::send(halfway, "half", 4, MSG_NOSIGNAL), 4);
    ASSERT_TRUE(WaitUntil([&] { return OpenSockets() == before + 2; }));

    FServer.Close();
    // Whether the serving thread had read the half request before it stopped decides how the close shows: an
    // orderly end, or a reset for bytes left unread. Either way the client is not answered.
    char answer = 'x';
    const ssize_t got = ::recv(halfway, &answer, 1, MSG_DONTWAIT);
    const int reason = errno;
    EXPECT_TRUE(got == 0 || (got < 0 && reason == ECONNRESET))
        << "closed, and nothing answered; recv gave " << got << ", " << std::strerror(reason);
    EXPECT_EQ(OpenSockets(), before) << "the server's socket is closed and the client's end is left";
    EXPECT_FALSE(QFile::exists(FServer.SocketPath()));
    ::close(halfway);

    ASSERT_TRUE(FServer.Listen());
    EXPECT_TRUE(RunBeside([] { return Acknowledged(QStringLiteral("Tempril"), {QStringLiteral("again")}); }));
    ASSERT_TRUE(WaitForRequests(FSpy, 1));
    EXPECT_EQ(Request(0), QStringList{QStringLiteral("again")});
}

// Requests acknowledged while the server's own thread takes no event, and still queued for it when the server is
// closed or deleted, go with the server: none comes out, not even to a server that listens again.
TEST(DdeServer, RequestsStillQueuedWhenTheServerGoesAreDropped)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        auto server = std::make_unique<TDdeServer>(QStringLiteral("tempril"), QStringLiteral("Dropping"));
        ASSERT_TRUE(server->Listen());
        QStringList handed;
        const QObject receiver;
        QObject::connect(server.get(), &TDdeServer::RequestReceived, &receiver,
                         [&handed](const QStringList& lines) { handed += lines; });
        for (const QString& line : {QStringLiteral("one"), QStringLiteral("two")}) {
            auto sent =
                std::async(std::launch::async, [line] { return Acknowledged(QStringLiteral("Dropping"), {line}); });
            EXPECT_TRUE(sent.get());
        }
        if (deleted)
            server.reset();
        else
            server->Close();
        QCoreApplication::processEvents();
        EXPECT_EQ(handed, QStringList());

        if (!deleted) {
            ASSERT_TRUE(server->Listen());
            EXPECT_TRUE(RunBeside([] { return Acknowledged(QStringLiteral("Dropping"), {QStringLiteral("three")}); }));
            EXPECT_TRUE(WaitUntil([&] { return !handed.isEmpty(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(handed, QStringList{QStringLiteral("three")});
        }
    }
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

// No server at all, whether no socket is there or only one that a dead server left behind, is no busy one: the
// client gives up at once instead of asking again for the wait that a full queue is given.
TEST(DdeClient, GivesUpAtOnceWhenNoServerListens)
{
    constexpr int busyWaitMs = 2 * TDdeClient::DefaultBusyWaitMs;
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "a socket nobody listens on" : "no socket");
        std::optional<TDeadSocket> dead;
        if (leftBehind) {
            dead.emplace(DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Gone")));
            ASSERT_TRUE(dead->Made());
        }
        TDdeClient client;
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(client.Connect(QStringLiteral("Gone"), busyWaitMs));
        EXPECT_LT(waited.elapsed(), busyWaitMs / 4);
        EXPECT_FALSE(client.ServerBusy());
    }
}
