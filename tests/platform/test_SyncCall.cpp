/*
 * Checks TSyncCall, which runs steps on the thread that created it. Run from a worker blocks until
 * the owner's thread has run the step and reports whether it ran. Post queues a step without
 * waiting. After Stop, both Run and Post return false. OnWorker keeps the test's thread processing
 * events, since a step sent from another thread runs only then; Run on the owner's own thread runs
 * the step at once.
 */
#include "SyncCall.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace
{
// Runs body on a worker thread while the test's thread processes events, and waits for it.
template <class Body> void OnWorker(Body body)
{
    // done is atomic because the worker sets it while qWaitFor reads it on this thread.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done = true;
    });
    // qWaitFor processes events while it waits, which is what lets the step sent to this thread
    // run. join follows so that body's captures outlive the worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, TestWaitMs));
    worker.join();
}
} // namespace

TEST(SyncCallTest, RunsTheStepOnTheOwnersThreadAndWaitsForIt)
{
    TSyncCall call;
    auto ranOn = std::make_shared<QThread*>(nullptr);
    bool ran = false;
    OnWorker([&] { ran = call.Run([ranOn] { *ranOn = QThread::currentThread(); }); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(*ranOn, QThread::currentThread());
}

TEST(SyncCallTest, AnErrorOfTheStepIsRaisedAgainInTheWorker)
{
    TSyncCall call;
    std::string caught;
    OnWorker([&] {
        try {
            call.Run([] { throw std::runtime_error("step failed"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    });
    EXPECT_EQ(caught, "step failed");
}

TEST(SyncCallTest, StopReleasesAWaitingWorkerWithoutRunningItsStep)
{
    TSyncCall call;
    auto ran = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> result{true};
    // The owner's thread processes no events here, so the worker waits until Stop.
    std::thread worker([&] { result = call.Run([ran] { *ran = true; }); });
    // The sleep gives the worker time to start waiting in Run before Stop.
    QThread::msleep(50);
    call.Stop();
    worker.join();
    // Delivers any step still queued, so a false ran shows the step was dropped, not only delayed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    EXPECT_FALSE(*ran);
    EXPECT_FALSE(call.Run([] {})) << "after Stop nothing runs";
    EXPECT_FALSE(call.Post([] {}));
}

TEST(SyncCallTest, PostedStepsRunInOrderWithoutBlocking)
{
    TSyncCall call;
    auto order = std::make_shared<QList<int>>();
    OnWorker([&] {
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(call.Post([order, i] { order->append(i); }));
    });
    // Post returns at once, so the steps run only as this thread processes events, and they must
    // arrive in posting order 0 to 4.
    EXPECT_TRUE(QTest::qWaitFor([&] { return order->size() == 5; }, TestWaitMs));
    EXPECT_EQ(*order, (QList<int>{0, 1, 2, 3, 4}));
}

TEST(SyncCallTest, OnTheOwnersThreadTheStepRunsAtOnce)
{
    TSyncCall call;
    int value = 0;
    EXPECT_TRUE(call.Run([&] { value = 7; }));
    EXPECT_EQ(value, 7);
}
