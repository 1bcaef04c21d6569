#include "ExitDeadline.h"

#include <pthread.h>
#include <unistd.h>

TExitDeadline::TExitDeadline(std::chrono::milliseconds within, int exitCode, std::string notice)
    : FNotice(std::move(notice) + '\n'), FWatch([this, within, exitCode] { Watch(within, exitCode); })
{
    ::pthread_setname_np(FWatch.native_handle(), "ExitDeadline");
}

TExitDeadline::~TExitDeadline()
{
    {
        const std::lock_guard lock(FMutex);
        FDisarmed = true;
    }
    FReached.notify_all();
    FWatch.join();
}

void TExitDeadline::Watch(std::chrono::milliseconds within, int exitCode)
{
    std::unique_lock lock(FMutex);
    if (FReached.wait_for(lock, within, [this] { return FDisarmed; }))
        return;
    // Only calls that are safe while other threads hold any lock: no stdio, no allocation, no exit handlers.
    if (::write(STDERR_FILENO, FNotice.data(), FNotice.size()) < 0) {
        // Nowhere left to say it; the process ends all the same.
    }
    ::_exit(exitCode);
}
