/*
 * Tests ShellExecuteOpen and ShellExecuteOpenReported in two ways. The fixture installs a hook
 * with SetShellOpenHook that records each file and parameter pair, notes whether it ran on the
 * thread that ran SetUp, and returns FAnswer. TearDown removes the hook again. FMutex and FChanged
 * let a test wait for a call made on another thread. The ShellExecuteOpenDesktop tests set no hook
 * and run a TFakeOpener instead, checking the reasons passed to the callback and the arguments the
 * opener got.
 */
#include "ShellExecuteOpen.h"

#include "FakeOpener.h"
#include "TestHelpers.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A recording opener that answers with a set result; safe to call from any thread.
class ShellExecuteOpenTest : public testing::Test
{
protected:
    struct TCall
    {
        QString File, Params;
        bool OnCallingThread;
    };

    void SetUp() override
    {
        // Taken here, on the test's own thread, so the hook can tell whether a call was made on a
        // thread of its own.
        const auto caller = std::this_thread::get_id();
        SetShellOpenHook([this, caller](const QString& file, const QString& params) {
            // Held while recording and notifying, so a waiting test sees FCalls complete.
            std::lock_guard lock(FMutex);
            FCalls.push_back({file, params, std::this_thread::get_id() == caller});
            FChanged.notify_all();
            return FAnswer;
        });
    }
    void TearDown() override { SetShellOpenHook({}); }

    bool waitForCalls(size_t count)
    {
        std::unique_lock lock(FMutex);
        // Returns false if fewer than count calls arrive within TestWaitMs.
        return FChanged.wait_for(lock, std::chrono::milliseconds(TestWaitMs), [&] { return FCalls.size() >= count; });
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TCall> FCalls;
    bool FAnswer = true;
};
} // namespace

TEST_F(ShellExecuteOpenTest, NotThreadedOpensAtOnceAndReportsTheOutcome)
{
    const QString url = QStringLiteral("https://example.invalid/a?b=c");
    EXPECT_TRUE(ShellExecuteOpen(url, QString(), false, QStringLiteral("open")));
    FAnswer = false;
    // An empty operation still reaches the hook, and with FAnswer false the outcome is false.
    EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("/tmp/folder"), QStringLiteral("-x"), false, QString()));
    // Unthreaded calls finish before they return, so no wait or lock is needed here.
    ASSERT_EQ(FCalls.size(), 2u);
    EXPECT_EQ(FCalls[0].File, url);
    EXPECT_TRUE(FCalls[0].OnCallingThread);
    EXPECT_EQ(FCalls[1].Params, QStringLiteral("-x"));
}

TEST_F(ShellExecuteOpenTest, AnUnknownOperationOpensNothing)
{
    // Unthreaded, the operation print is refused before the hook runs.
    EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("/tmp/x.txt"), QString(), false, QStringLiteral("print")));
    EXPECT_TRUE(FCalls.empty());
}

TEST_F(ShellExecuteOpenTest, ThreadedOpensOnAThreadOfItsOwnAndAlwaysSucceeds)
{
    FAnswer = false;
    // Threaded, print is accepted, and the result is true even though the hook answers false.
    EXPECT_TRUE(ShellExecuteOpen(QStringLiteral("https://example.invalid/"), QStringLiteral("p"), true,
                                 QStringLiteral("print")));
    ASSERT_TRUE(waitForCalls(1));
    // The hook's thread writes FCalls under FMutex, so the reads are done under it too.
    std::lock_guard lock(FMutex);
    EXPECT_EQ(FCalls[0].File, QStringLiteral("https://example.invalid/"));
    EXPECT_EQ(FCalls[0].Params, QStringLiteral("p"));
    EXPECT_FALSE(FCalls[0].OnCallingThread);
}

TEST(ShellExecuteOpenDesktop, ParametersCannotReachADefaultHandler)
{
    // Without the fixture no hook is set, and both a file with parameters and an empty file are
    // refused.
    EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("/bin/true"), QStringLiteral("--flag")));
    EXPECT_FALSE(ShellExecuteOpen(QString()));
}

TEST(ShellExecuteOpenDesktop, AFailingOpenerIsReportedWithWhatItWasGiven)
{
    struct Case
    {
        QString file;
        QString given;
    };
    const Case cases[] = {
        {QStringLiteral("https://relay.example.test/start?x=1"),
         QStringLiteral("https://relay.example.test/start?x=1")},
        // A folder goes as its absolute path, never as something the opener could take for an option.
        {QStringLiteral("-folder"), QDir::current().absoluteFilePath(QStringLiteral("-folder"))},
    };
    for (const Case& c : cases) {
        TFakeOpener opener(3);
        QStringList reasons;
        ShellExecuteOpenReported(c.file, [&reasons](const QString& reason) { reasons << reason; });
        // The reason arrives later, so the test polls until one is reported.
        ASSERT_TRUE(WaitUntil([&] { return !reasons.isEmpty(); }));
        EXPECT_EQ(reasons,
                  QStringList{QStringLiteral("xdg-open ended with exit status 3: a program it needs was not found")});
        EXPECT_EQ(opener.Arguments(), QStringList{c.given});
    }
}

TEST(ShellExecuteOpenDesktop, AnOpenerThatSucceedsIsNotReported)
{
    TFakeOpener opener(0);
    QStringList reasons;
    ShellExecuteOpenReported(QStringLiteral("/tmp"), [&reasons](const QString& reason) { reasons << reason; });
    // Its end has been taken in once its process is gone.
    ASSERT_TRUE(WaitUntil([&] { return opener.Reaped(); }));
    EXPECT_EQ(reasons, QStringList());
}

TEST_F(ShellExecuteOpenTest, AnOpeningTheDesktopRefusesIsReportedAtOnce)
{
    FAnswer = false;
    QStringList reasons;
    ShellExecuteOpenReported(QStringLiteral("/tmp/x"), [&reasons](const QString& reason) { reasons << reason; });
    // A refusal by the hook is reported before the call returns, with no waiting.
    EXPECT_EQ(reasons, QStringList{QStringLiteral("the desktop did not take it")});
    FAnswer = true;
    ShellExecuteOpenReported(QStringLiteral("/tmp/y"), [&reasons](const QString& reason) { reasons << reason; });
    // The accepted second opening adds no reason.
    EXPECT_EQ(reasons.size(), 1);
    EXPECT_EQ(FCalls.size(), 2u);
}
