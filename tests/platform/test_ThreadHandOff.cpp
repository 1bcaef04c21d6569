#include "SyncCall.h"
#include "TestHelpers.h"
#include "ThreadHandOff.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
using TCall = std::function<void()>;
using TPost = std::function<void(TCall call)>;

enum class TWrite
{
    BeforePosting,
    AfterPosting
};

// The posted events are served directly, not by the event loop: the loop's wake-up is a write to an event file
// descriptor, which ThreadSanitizer sees, and reading it here after the sender is done would order everything
// the sender did before posting ahead of the call, marks or no marks. In the running program the loop may well
// take a call whose wake-up it read before the call was posted; served this way, only the marks order it.
void ServePostedEventsUntilRun(const std::atomic<bool>& ran)
{
    const QDeadlineTimer deadline(TestWaitMs);
    while (!ran.load() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        std::this_thread::yield();
    }
    EXPECT_TRUE(ran.load());
}

// A thread of its own posts a call that reads a value to this (the UI) thread, and writes the value before or
// after it posts; this thread serves the posted events once the sender is done, until the call has run. So the
// write after the post always comes first, and the sender never holds the last share of the call, whose freeing
// there would order the call before the write. The flag that says "done" is relaxed: it orders nothing.
void ReadInQueuedCall(TWrite write, const TPost& post)
{
    // A block of its own: TSan keeps only a few accesses per word, and the waiting loop's reads of a flag
    // beside it could push the write out of sight.
    const auto value = std::make_unique<int>(0);
    std::atomic<bool> done{false};
    std::atomic<bool> ran{false};
    std::thread sender([&] {
        if (write == TWrite::BeforePosting)
            *value = 1;
        post([&] {
            const volatile int seen = *value;
            (void)seen;
            ran = true;
        });
        if (write == TWrite::AfterPosting)
            *value = 2;
        done.store(true, std::memory_order_relaxed);
    });
    while (!done.load(std::memory_order_relaxed))
        std::this_thread::yield();
    ServePostedEventsUntilRun(ran);
    sender.join();
}

// The sender hands over a call that reads a string it holds, and waits until the call has run. This thread
// drops its share of the call before it lets the sender go on, so the sender frees the call and the string
// there, after they were read here, with nothing but the marks between the read and the free.
void ReadInBlockingCallFreedBySender()
{
    std::atomic<bool> ran{false};
    std::thread sender([&ran] {
        QMetaObject::invokeMethod(qApp, THandedCall([&ran, text = std::string(64, 'x')] {
                                      const volatile char seen = text.front();
                                      (void)seen;
                                      ran = true;
                                  }),
                                  Qt::BlockingQueuedConnection);
    });
    ServePostedEventsUntilRun(ran);
    sender.join();
}

void PostHanded(TCall call)
{
    QMetaObject::invokeMethod(qApp, THandedCall(std::move(call)), Qt::QueuedConnection);
}
} // namespace

// The hand-overs that the test below runs in child processes under ThreadSanitizer.
TEST(ThreadHandOffChild, DISABLED_HandedCallWrittenBefore)
{
    ReadInQueuedCall(TWrite::BeforePosting, PostHanded);
}

TEST(ThreadHandOffChild, DISABLED_HandedCallWrittenAfter)
{
    ReadInQueuedCall(TWrite::AfterPosting, PostHanded);
}

TEST(ThreadHandOffChild, DISABLED_BlockingHandedCallFreedBySender)
{
    ReadInBlockingCallFreedBySender();
}

TEST(ThreadHandOffChild, DISABLED_SyncCallPostWrittenBefore)
{
    TSyncCall sync;
    ReadInQueuedCall(TWrite::BeforePosting, [&sync](TCall call) { sync.Post(std::move(call)); });
}

TEST(ThreadHandOffChild, DISABLED_SyncCallPostWrittenAfter)
{
    TSyncCall sync;
    ReadInQueuedCall(TWrite::AfterPosting, [&sync](TCall call) { sync.Post(std::move(call)); });
}

namespace
{
struct THandOffCase
{
    const char* Child;
    bool Race;
};

class ThreadHandOff : public testing::TestWithParam<THandOffCase>
{
};
} // namespace

// Runs each hand-over in a process of its own with this project's suppressions: a value written before the
// call was posted and read inside it is no race, and one written after the post is reported although the
// read runs inside Qt's event handling.
TEST_P(ThreadHandOff, ReportsExactlyTheRacesInsideQueuedCalls)
{
#ifndef TEMPRIL_THREAD_SANITIZER
    GTEST_SKIP() << "needs a ThreadSanitizer build";
#endif
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TSAN_OPTIONS"),
                       QStringLiteral("halt_on_error=1:exitcode=66:suppressions=" TEMPRIL_TSAN_SUPPRESSIONS));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ThreadHandOffChild.DISABLED_%1").arg(QLatin1String(GetParam().Child))});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    if (GetParam().Race) {
        EXPECT_EQ(child.exitCode(), 66) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QLatin1String("ThreadSanitizer: data race")) &&
                    errors.contains(QLatin1String("test_ThreadHandOff.cpp")))
            << errors.toStdString();
    } else {
        EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QLatin1String("ThreadSanitizer"))) << errors.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, ThreadHandOff,
                         testing::Values(THandOffCase{"HandedCallWrittenBefore", false},
                                         THandOffCase{"HandedCallWrittenAfter", true},
                                         THandOffCase{"BlockingHandedCallFreedBySender", false},
                                         THandOffCase{"SyncCallPostWrittenBefore", false},
                                         THandOffCase{"SyncCallPostWrittenAfter", true}),
                         [](const testing::TestParamInfo<THandOffCase>& param) { return param.param.Child; });
