#include "ShellExecuteOpen.h"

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
        const auto caller = std::this_thread::get_id();
        SetShellOpenHook([this, caller](const QString& file, const QString& params) {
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
        return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FCalls.size() >= count; });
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
    EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("/tmp/folder"), QStringLiteral("-x"), false, QString()));
    ASSERT_EQ(FCalls.size(), 2u);
    EXPECT_EQ(FCalls[0].File, url);
    EXPECT_TRUE(FCalls[0].OnCallingThread);
    EXPECT_EQ(FCalls[1].Params, QStringLiteral("-x"));
}

TEST_F(ShellExecuteOpenTest, AnUnknownOperationOpensNothing)
{
    EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("/tmp/x.txt"), QString(), false, QStringLiteral("print")));
    EXPECT_TRUE(FCalls.empty());
}

TEST_F(ShellExecuteOpenTest, ThreadedOpensOnAThreadOfItsOwnAndAlwaysSucceeds)
{
    FAnswer = false;
    EXPECT_TRUE(ShellExecuteOpen(QStringLiteral("https://example.invalid/"), QStringLiteral("p"), true,
                                 QStringLiteral("print")));
    ASSERT_TRUE(waitForCalls(1));
    std::lock_guard lock(FMutex);
    EXPECT_EQ(FCalls[0].File, QStringLiteral("https://example.invalid/"));
    EXPECT_EQ(FCalls[0].Params, QStringLiteral("p"));
    EXPECT_FALSE(FCalls[0].OnCallingThread);
}

TEST(ShellExecuteOpenDesktop, ParametersCannotReachADefaultHandler)
{
    EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("/bin/true"), QStringLiteral("--flag")));
    EXPECT_FALSE(ShellExecuteOpen(QString()));
}
