/*
 * Tests TMutexCheck, which tells whether another process of the same executable path already holds
 * its mutex, and hands parameters to a running instance's TDdeServerConversation by topic. When no
 * server answers, it starts the executable once and tries once more. The fixture replaces the
 * platform through TMutexCheck::SetPlatform with a made-up path per test, the FParameters list and
 * a start hook that counts calls, records the path and runs FOnStart. TearDown restores the real
 * platform. The last test spawns this same binary to run a disabled test as a real second process.
 */
#include "DdeClient.h"
#include "DdeServerConversation.h"
#include "DdeSocket.h"
#include "Ostrel64.CommonClass.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "DeadSocket.h"
#include "SilentServer.h"
#include "TestHelpers.h"

#include <atomic>
#include <future>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

// The process environment, passed to posix_spawn so the child gets the variables set just before
// it starts.
extern char** environ;

namespace
{
// Replaces what the check takes from the system: a made-up executable path, given parameters and a start
// that only counts.
class MutexCheckTest : public ::testing::Test
{
protected:
    // The test name is part of the path, so each test derives its own mutex name and never sees
    // another test's owner.
    QString FExePath = QStringLiteral("/opt/test/%1/tempril")
                           .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QStringList FParameters;
    // Atomic because the start hook can run on the thread that RunBeside uses while the test
    // thread reads the count.
    std::atomic<int> FStarts{0};
    QString FStartedPath;
    std::function<void()> FOnStart;

    void SetUp() override
    {
        // The three hooks give the executable path, start a path (reporting success), and give the
        // command-line parameters.
        TMutexCheck::SetPlatform({[this] { return FExePath; },
                                  [this](const QString& path) {
                                      ++FStarts;
                                      FStartedPath = path;
                                      if (FOnStart)
                                          FOnStart();
                                      return true;
                                  },
                                  [this] { return FParameters; }});
    }
    void TearDown() override { TMutexCheck::ResetPlatform(); }
};
} // namespace

TEST_F(MutexCheckTest, TheFirstProcessOfAnExecutablePathOwnsTheMutex)
{
    TMutexCheck first;
    EXPECT_FALSE(first.AlreadyExists());
    // The name is the path with each '/' replaced by '_'. For example, /opt/test/X/tempril becomes
    // _opt_test_X_tempril.
    EXPECT_EQ(first.MutexName(), QString(FExePath).replace(QLatin1Char('/'), QLatin1Char('_')));

    // While first is alive, a second check in the same process finds the name taken.
    TMutexCheck second;
    EXPECT_TRUE(second.AlreadyExists());

    // A different path gives a different name, so its first check owns it.
    FExePath += QStringLiteral("-copy");
    TMutexCheck elsewhere;
    EXPECT_FALSE(elsewhere.AlreadyExists());

    // An explicit name is used exactly as given.
    TMutexCheck named(QStringLiteral("explicit name"));
    EXPECT_EQ(named.MutexName(), QStringLiteral("explicit name"));
    EXPECT_FALSE(named.AlreadyExists());
}

TEST_F(MutexCheckTest, WithoutParametersNothingIsSent)
{
    TDdeServerConversation server(QStringLiteral("Tempril"));
    QSignalSpy spy(&server, &TDdeServerConversation::ExecuteMacro);
    TMutexCheck check;
    // With no parameters, PostParamDDE returns false without starting anything. processEvents lets
    // any queued delivery arrive before the spy is read.
    EXPECT_FALSE(RunBeside([&] { return check.PostParamDDE(QStringLiteral("Tempril"), QStringLiteral("Tempril")); }));
    EXPECT_EQ(FStarts, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(MutexCheckTest, HandsTheParametersToTheServerOfTheTopicWhateverItsService)
{
    // The server's service name differs from the "Other" given to PostParamDDE, so reaching it
    // shows that the topic alone selects the server.
    TDdeServerConversation server(QStringLiteral("some-service"), QStringLiteral("Tempril"), nullptr);
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    QSignalSpy spy(&server, &TDdeServerConversation::ExecuteMacro);
    FParameters = {QStringLiteral("tempril://auth?edam_userId=1"), QStringLiteral("with blanks inside")};
    TMutexCheck check;
    EXPECT_TRUE(RunBeside([&] { return check.PostParamDDE(QStringLiteral("Other"), QStringLiteral("Tempril")); }));
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).toStringList(), FParameters);

    // An empty list is still delivered, as an empty list.
    EXPECT_TRUE(RunBeside([&] { return check.PostListDDE(QString(), QStringLiteral("Tempril"), {}); }));
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 2; }));
    EXPECT_TRUE(spy.at(1).at(0).toStringList().isEmpty());

    EXPECT_TRUE(
        RunBeside([&] { return check.PostStringDDE(QString(), QStringLiteral("Tempril"), QStringLiteral("one")); }));
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 3; }));
    EXPECT_EQ(spy.at(2).at(0).toStringList(), QStringList{QStringLiteral("one")});
    EXPECT_EQ(FStarts, 0);
}

TEST_F(MutexCheckTest, WithoutAServerStartsTheExecutableOnceAndAsksOnceMore)
{
    TMutexCheck check;
    // Without a server there is exactly one start, and the retry after it also fails.
    EXPECT_FALSE(
        RunBeside([&] { return check.PostStringDDE(QString(), QStringLiteral("Tempril"), QStringLiteral("lost")); }));
    EXPECT_EQ(FStarts, 1);
    EXPECT_EQ(FStartedPath, FExePath);

    // A start that brings a server up at once: the second attempt reaches it.
    std::unique_ptr<TDdeServerConversation> server;
    QList<QStringList> received;
    // The start hook runs off the application thread, so the server is built there through a
    // blocking queued call. That way it exists by the time the start returns and the retry can
    // reach it.
    FOnStart = [&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                server = std::make_unique<TDdeServerConversation>(QStringLiteral("Tempril"));
                QObject::connect(server.get(), &TDdeServerConversation::ExecuteMacro, server.get(),
                                 [&](const QStringList& lines) { received.append(lines); });
            },
            Qt::BlockingQueuedConnection);
    };
    EXPECT_TRUE(RunBeside(
        [&] { return check.PostStringDDE(QString(), QStringLiteral("Tempril"), QStringLiteral("arrives")); }));
    // Two, because the count from the first attempt above is not reset.
    EXPECT_EQ(FStarts, 2);
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.at(0), QStringList{QStringLiteral("arrives")});
}

// A second instance that finds no server, whether no socket is there or only one that a dead instance left behind,
// asks before and after starting the executable without waiting either time for a full queue to drain: nobody is
// there to take its parameters.
TEST_F(MutexCheckTest, WithoutAServerNeitherAttemptWaitsForABusyOne)
{
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "a socket nobody listens on" : "no socket");
        std::optional<TDeadSocket> dead;
        if (leftBehind) {
            // A socket file at the path this topic's server would use, with nothing listening on
            // it.
            dead.emplace(DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Tempril")));
            ASSERT_TRUE(dead->Made());
        }
        FStarts = 0;
        TMutexCheck check;
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(check.PostStringDDE(QString(), QStringLiteral("Tempril"), QStringLiteral("lost")));
        // Well under a quarter of DefaultBusyWaitMs shows that neither attempt waited for a busy
        // server.
        EXPECT_LT(waited.elapsed(), TDdeClient::DefaultBusyWaitMs / 4);
        EXPECT_EQ(FStarts, 1);
        // Finding no server is not reported as a post error.
        EXPECT_EQ(check.PostError(), QString());
    }
}

TEST_F(MutexCheckTest, ARequestTooLargeForTheServerIsNotSent)
{
    TDdeServerConversation server(QStringLiteral("Tempril"));
    QSignalSpy spy(&server, &TDdeServerConversation::ExecuteMacro);
    TMutexCheck check;
    // 70 × 1024 = 71680 characters. The request is refused before sending, and no start follows.
    const QString huge(70 * 1024, QLatin1Char('x'));
    EXPECT_FALSE(RunBeside([&] { return check.PostStringDDE(QString(), QStringLiteral("Tempril"), huge); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(FStarts, 0);
}

// A server that takes the request but never confirms it may have dropped it: the hand-over failed, and says so.
TEST_F(MutexCheckTest, ARequestTheServerDoesNotConfirmIsAFailure)
{
    // The server accepts and reads the request, then hangs up without confirming.
    const TSilentServer server(DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Tempril")),
                               TSilentServer::TMode::ReadsAndHangsUp);
    ASSERT_TRUE(server.Listening());
    TMutexCheck check;
    EXPECT_FALSE(check.PostStringDDE(QString(), QStringLiteral("Tempril"), QStringLiteral("unconfirmed")));
    EXPECT_EQ(check.PostError(), QStringLiteral("the running instance did not confirm the request within 10 s"));
    // Exactly one connection, and no start: an unconfirmed request is neither retried nor treated
    // as a missing server.
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(FStarts, 0);
}

// The messenger half of the hand-over between two real processes; run only as the child of the test below.
TEST_F(MutexCheckTest, DISABLED_MessengerChild)
{
    ::setenv("XDG_RUNTIME_DIR", qgetenv("TEMPRIL_TEST_PARENT_RUNTIME").constData(), 1);
    // The parent's path gives the same mutex name as the parent's held check, so AlreadyExists is
    // true. The parent's parameter is the one handed over.
    FExePath = qEnvironmentVariable("TEMPRIL_TEST_PARENT_EXE");
    FParameters = {qEnvironmentVariable("TEMPRIL_TEST_PARENT_PARAM")};
    TMutexCheck check;
    ASSERT_TRUE(check.AlreadyExists());
    // Called directly, since the server lives in the parent process. No start may happen because
    // the parent's server answers.
    ASSERT_TRUE(check.PostParamDDE(QStringLiteral("Tempril"), QStringLiteral("Tempril")));
    EXPECT_EQ(FStarts, 0);
}

TEST_F(MutexCheckTest, ASecondProcessOfTheSameExecutableHandsItsParametersOver)
{
    // tool holds the mutex for the whole test, so the child finds it taken.
    TMutexCheck tool;
    ASSERT_FALSE(tool.AlreadyExists());
    TDdeServerConversation server(QStringLiteral("Tempril"));
    QSignalSpy spy(&server, &TDdeServerConversation::ExecuteMacro);

    // An address with percent escapes, which must reach the server unchanged through the
    // environment and the hand-over.
    const QString address = QStringLiteral("tempril://auth?oauth_token=S%3Ds1%3AU%3D7b&edam_userId=123");
    ::setenv("TEMPRIL_TEST_PARENT_RUNTIME", qgetenv("XDG_RUNTIME_DIR").constData(), 1);
    ::setenv("TEMPRIL_TEST_PARENT_EXE", FExePath.toLocal8Bit().constData(), 1);
    ::setenv("TEMPRIL_TEST_PARENT_PARAM", address.toLocal8Bit().constData(), 1);
    // The child is this same test binary, filtered to the messenger test and allowed to run it
    // despite its DISABLED_ prefix.
    QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    QByteArray filter("--gtest_filter=MutexCheckTest.DISABLED_MessengerChild");
    QByteArray disabled("--gtest_also_run_disabled_tests");
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.constData(), nullptr, nullptr, argv, environ), 0);

    int status = -1;
    // waitpid with WNOHANG does not block, so WaitUntil can keep polling for up to 30000 ms.
    // status stays -1 if the child never ends.
    EXPECT_TRUE(WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000));
    // An exit code of 0 means every assertion in the child passed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{address});
}
