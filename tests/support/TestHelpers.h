#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QtGlobal>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

// Sets an environment variable (or, given nullptr, removes it) for the lifetime of the object, then restores
// what was there.
class TScopedEnv
{
public:
    TScopedEnv(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    TScopedEnv(const char* name, const std::string& value) : TScopedEnv(name, value.c_str()) {}
    ~TScopedEnv()
    {
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Makes the C library's local time zone the given one (TZ) for the lifetime of the object, then restores the
// one before.
class TScopedZone
{
public:
    explicit TScopedZone(const std::string& zone) : FEnv(std::make_unique<TScopedEnv>("TZ", zone)) { ::tzset(); }
    ~TScopedZone()
    {
        FEnv.reset();
        ::tzset();
    }
    TScopedZone(const TScopedZone&) = delete;
    TScopedZone& operator=(const TScopedZone&) = delete;

private:
    std::unique_ptr<TScopedEnv> FEnv;
};

// How long a test waits for an event at most: many times what the slowest of them takes on a busy machine under
// the sanitizers, so that only an event that does not come fails the test.
inline constexpr int TestWaitMs = 30000;

// Runs the work on a thread of its own while this thread's event loop serves, and gives its result.
template <typename F> auto RunBeside(F work)
{
    auto future = std::async(std::launch::async, work);
    const QDeadlineTimer deadline(TestWaitMs);
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return future.get();
}

// Serves this thread's events until the condition holds; false when it did not within the time.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = TestWaitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
