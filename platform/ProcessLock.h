#pragma once

#include <QString>

// An exclusive lock on a file that goes with the process holding it: the system drops it when the process
// ends, however it ends, so a lock is never left stale. Two locks on the same file conflict even within one
// process.
class TProcessLock
{
public:
    enum class TState
    {
        Unlocked,
        Held,          // this object holds the lock
        HeldElsewhere, // another process (or another lock object) holds it
        Failed,        // the lock file could not be opened or locked
    };

    TProcessLock() = default;
    ~TProcessLock();
    TProcessLock(const TProcessLock&) = delete;
    TProcessLock& operator=(const TProcessLock&) = delete;

    // Opens (creating with mode 0600) and locks the file without waiting.
    TState TryLock(const QString& path);
    void Unlock();
    // Gives up the object's hold without unlocking: the lock then lasts until the process ends.
    void KeepUntilProcessEnds();

    TState State() const { return FState; }
    const QString& ErrorString() const { return FError; }

private:
    int FFd = -1;
    TState FState = TState::Unlocked;
    QString FError;
};
