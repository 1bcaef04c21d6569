/*
 * Checks DesktopOpener from outside. DescribeEnd turns a raw wait status into the failure text
 * handed to callers, and that text is empty for a clean exit. Start launches the program with the
 * target as its single argument and returns at once. A non-empty returned string means the program
 * could not be launched, and then the callback is not called. Otherwise the callback later
 * receives DescribeEnd's text for the real end, through the Qt event loop. TFakeOpener supplies
 * the program and records its arguments, blocked signals, session and process id.
 */
#include "DesktopOpener.h"

#include "ClosedStandardInput.h"
#include "FakeOpener.h"
#include "TestHelpers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Each status is built with W_EXITCODE(code, signal), the form waitpid reports. Codes 1 to 4 get a
// meaning, an unknown code such as 5 gets only its number, an end by SIGTERM gives signal number
// 15, and exit code 0 gives the empty string that means success.
TEST(DesktopOpener, TheEndTellsTheExitStatusAndWhatTheOpenerMeansByIt)
{
    struct Case
    {
        int waitStatus;
        const char* failure;
    };
    const Case cases[] = {
        {W_EXITCODE(0, 0), ""},
        {W_EXITCODE(1, 0), "xdg-open ended with exit status 1: its command line was not understood"},
        {W_EXITCODE(2, 0), "xdg-open ended with exit status 2: the file does not exist"},
        {W_EXITCODE(3, 0), "xdg-open ended with exit status 3: a program it needs was not found"},
        {W_EXITCODE(4, 0), "xdg-open ended with exit status 4: the opening failed"},
        {W_EXITCODE(5, 0), "xdg-open ended with exit status 5"},
        {W_EXITCODE(0, SIGTERM), "xdg-open was ended by signal 15"},
    };
    // Compared as std::string so that a mismatch prints both texts readably.
    for (const Case& c : cases)
        EXPECT_EQ(DesktopOpener::DescribeEnd(QStringLiteral("xdg-open"), c.waitStatus).toStdString(), c.failure);
}

// The opener is started and left running: its end, whenever it comes, arrives through the event loop.
TEST(DesktopOpener, StartsWithoutWaitingAndTellsTheEndThroughTheEventLoop)
{
    // Runs once with a failing code and once with 0, so both a non-empty and an empty report must
    // wait for the opener to end.
    for (const int status : {3, 0}) {
        // The true argument keeps the opener running until Release, which lets the test see that
        // Start has already returned while the process lives.
        TFakeOpener opener(status, true);
        std::optional<QString> told;
        // The URL holds a space and a query, so any splitting or quoting on the way would show in
        // the argument list checked below.
        EXPECT_EQ(DesktopOpener::Start(opener.Program(), QStringLiteral("https://example.test/a b?c=d"),
                                       [&told](const QString& failure) { told = failure; }),
                  QString());
        ASSERT_TRUE(WaitUntil([&] { return opener.Ran(); }));
        EXPECT_EQ(opener.Arguments(), QStringList{QStringLiteral("https://example.test/a b?c=d")});
        // One pass of the event loop while the opener still runs: a report here would mean the end
        // was told before it happened.
        QCoreApplication::processEvents();
        EXPECT_FALSE(told.has_value()) << "the opener still runs";
        opener.Release();
        ASSERT_TRUE(WaitUntil([&] { return told.has_value(); }));
        // The report must equal what DescribeEnd gives for that exit code, which is empty for
        // status 0.
        EXPECT_EQ(*told, DesktopOpener::DescribeEnd(QStringLiteral("xdg-open"), W_EXITCODE(status, 0)));
    }
}

// Started from a launcher that closed its standard input, the program's next descriptor is 0: the opener's end
// is still told.
TEST(DesktopOpener, WithStandardInputClosedTheEndIsStillTold)
{
    TFakeOpener opener(4);
    std::optional<QString> told;
    {
        // While this object lives, standard input is closed, so the first descriptor Start opens
        // to watch the opener gets number 0.
        const TClosedStandardInput closed;
        EXPECT_EQ(DesktopOpener::Start(opener.Program(), QStringLiteral("/tmp"),
                                       [&told](const QString& failure) { told = failure; }),
                  QString());
        EXPECT_TRUE(TClosedStandardInput::Taken()) << "the opener's end was not watched through descriptor 0";
        ASSERT_TRUE(WaitUntil([&] { return told.has_value(); }));
    }
    // Exit code 4 must come back as the same text DescribeEnd gives for it.
    EXPECT_EQ(*told, DesktopOpener::DescribeEnd(QStringLiteral("xdg-open"), W_EXITCODE(4, 0)));
}

// A signal this program blocks (as a thread may, around a critical step) must not stay blocked in the opener
// and the browser it starts, and a session of its own keeps the opener out of this program's terminal signals.
TEST(DesktopOpener, TheOpenerRunsInASessionOfItsOwnWithNoSignalBlocked)
{
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGUSR1);
    // Blocked in this thread before Start, so the opener would inherit the mask unless Start
    // clears it. The old mask is put back before any assertion could leave the test early.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    TFakeOpener opener(0);
    const QString started = DesktopOpener::Start(opener.Program(), QStringLiteral("/tmp"), {});
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_EQ(started, QString());
    ASSERT_TRUE(WaitUntil([&] { return opener.Ran(); }));
    // Read from the opener's own process status: every bit of its blocked-signal mask must be
    // clear.
    EXPECT_EQ(opener.BlockedSignals().toStdString(), "SigBlk:\t0000000000000000");
    // A session id equal to the opener's own process id makes it the leader of a new session, and
    // that session must differ from the test program's.
    EXPECT_EQ(opener.Session().toStdString(), opener.Pid().toStdString());
    EXPECT_NE(opener.Session().toInt(), ::getsid(0));
}

TEST(DesktopOpener, AProgramThatCannotBeStartedSaysWhyAtOnce)
{
    bool told = false;
    // The errno text of the failed launch is in the returned string, and the callback stays
    // uncalled even once pending events are processed.
    EXPECT_EQ(DesktopOpener::Start(QStringLiteral("/nonexistent/xdg-open"), QStringLiteral("/tmp"),
                                   [&told](const QString&) { told = true; }),
              QStringLiteral("xdg-open could not be started: No such file or directory"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}

TEST(DesktopOpener, IsLookedUpOnThePath)
{
    const TFakeOpener opener(0);
    // Path must resolve, through the search path, to the same program TFakeOpener provides.
    EXPECT_EQ(DesktopOpener::Path(), opener.Program());
}
