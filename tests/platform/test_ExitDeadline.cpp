#include "ExitDeadline.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Whether the deadline's watching thread has gone to sleep on its wait, read from the system's list of this
// process's threads: its only blocking call is that wait.
bool WatcherAsleep()
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "ExitDeadline" ||
            !stat.open(QIODevice::ReadOnly))
            continue;
        // The state follows the parenthesised name: "tid (comm) S ...".
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close >= 0 && line.mid(close + 2, 1) == "S";
    }
    return false;
}
} // namespace

// The owner is stuck (a thread it joins waits in a call that nothing interrupts): the process ends with the
// given code once the time is up, and says so.
TEST(ExitDeadlineDeathTest, AnOwnerStuckPastTheTimeEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TExitDeadline deadline(200ms, 3, "stuck: ending without it");
            std::thread([] { std::this_thread::sleep_for(10s); }).join();
        },
        testing::ExitedWithCode(3), "stuck: ending without it");
}

TEST(ExitDeadline, AnOwnerThatGetsToItsEndInTimeGoesOn)
{
    {
        const TExitDeadline deadline(200ms, 3, "should not end");
    }
    // Had the deadline stayed armed, the test program would have ended with code 3 by now.
    std::this_thread::sleep_for(400ms);
}

// An owner that gets to its end goes on at once, however far off the deadline: a normal close must not stay
// behind, holding the program's locks, until the time set for a stuck one is up.
TEST(ExitDeadline, AnOwnerThatGetsToItsEndDoesNotWaitForTheTime)
{
    struct Ending
    {
        // A time far beyond the run of any test: an end that waited for it never comes within the test.
        std::unique_ptr<TExitDeadline> Deadline = std::make_unique<TExitDeadline>(std::chrono::hours(24), 3, "ended");
        std::promise<void> Ended;
    };
    const auto ending = std::make_shared<Ending>();
    std::future<void> ended = ending->Ended.get_future();
    // Disarmed only once it waits: a deadline ended before its watch begins never waits at all.
    for (int turn = 0; turn < 60000 && !WatcherAsleep(); ++turn)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(WatcherAsleep());
    std::thread([ending] {
        ending->Deadline.reset();
        ending->Ended.set_value();
    }).detach();
    EXPECT_EQ(ended.wait_for(60s), std::future_status::ready) << "the end waits for the deadline";
}
