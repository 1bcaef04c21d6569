/*
 * Wraps flock on a descriptor opened for each lock. TryLock opens the file and asks for an
 * exclusive lock without blocking, and keeps the descriptor only while that lock is held. Unlock
 * and the destructor close it, which releases the lock. KeepUntilProcessEnds forgets the
 * descriptor, so nothing ever closes it.
 */
#include "ProcessLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
QString SystemError(const QString& what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

TProcessLock::~TProcessLock()
{
    Unlock();
}

TProcessLock::TState TProcessLock::TryLock(const QString& path)
{
    Unlock();
    FError.clear();
    // O_NOFOLLOW makes open fail when the lock path is a symbolic link.
    FFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FFd < 0) {
        FError = SystemError(QStringLiteral("cannot open lock file"), path);
        return FState = TState::Failed;
    }
    if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
        return FState = TState::Held;
    // Only EWOULDBLOCK means another holder; any other errno counts as Failed.
    const bool busy = errno == EWOULDBLOCK;
    FError = busy ? QStringLiteral("%1 is locked by another process").arg(path)
                  : SystemError(QStringLiteral("cannot lock"), path);
    ::close(FFd);
    FFd = -1;
    return FState = busy ? TState::HeldElsewhere : TState::Failed;
}

void TProcessLock::Unlock()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FState = TState::Unlocked;
}

void TProcessLock::KeepUntilProcessEnds()
{
    // The descriptor is close-on-exec, so a started program does not inherit the lock.
    FFd = -1;
    FState = TState::Unlocked;
}
