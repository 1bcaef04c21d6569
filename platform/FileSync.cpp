/*
 * Sends each sync either to fsync or to a test hook swapped in at run time, with one mutex
 * guarding the hook.
 */
#include "FileSync.h"

#include <mutex>

#include <unistd.h>

namespace
{
std::mutex hookMutex;
std::function<int(int)> syncHook;
} // namespace

int SyncFileToDisk(int fd)
{
    // The hook is copied under the lock and called after the lock is released, so a slow hook
    // never holds the lock and a hook that calls SetFileSyncHook does not deadlock.
    std::function<int(int)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = syncHook;
    }
    return hook ? hook(fd) : ::fsync(fd);
}

void SetFileSyncHook(std::function<int(int fd)> hook)
{
    std::lock_guard lock(hookMutex);
    syncHook = std::move(hook);
}
