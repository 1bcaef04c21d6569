#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A bound on the end of a program. From its creation its owner has the given time to reach the object's end
// (say, to free its windows and join their worker threads). Should the time pass first, the process ends at
// once with the exit code, after writing the notice to standard error. A worker stuck in a call that nothing
// can interrupt then cannot keep a closed program alive. No code of the program's own runs after that, so
// nothing is freed under the worker, and the system drops the process's locks as it ends it.
class TExitDeadline
{
public:
    TExitDeadline(std::chrono::milliseconds within, int exitCode, std::string notice);
    // Disarms the deadline.
    ~TExitDeadline();
    TExitDeadline(const TExitDeadline&) = delete;
    TExitDeadline& operator=(const TExitDeadline&) = delete;

private:
    void Watch(std::chrono::milliseconds within, int exitCode);

    const std::string FNotice;
    std::mutex FMutex;
    std::condition_variable FReached;
    bool FDisarmed = false;
    std::thread FWatch;
};
