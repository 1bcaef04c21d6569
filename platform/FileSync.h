#pragma once

#include <functional>

// Flushes a written file's data, or a folder's entries, to the disk (fsync): 0 on success, -1 with errno set on
// failure.
int SyncFileToDisk(int fd);

// Test seam: while set, SyncFileToDisk calls the hook instead of the system, and the hook's result is the
// sync's result. An empty function restores the system's call.
void SetFileSyncHook(std::function<int(int fd)> hook);
