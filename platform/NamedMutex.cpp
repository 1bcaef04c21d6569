/*
 * Turns a mutex name into a lock file in the private runtime folder and tries a process lock on
 * it. A lock won here is kept for the rest of the process. A lock held by another process only
 * sets AlreadyExists.
 */
#include "NamedMutex.h"

#include "PrivateRuntimeDir.h"
#include "ProcessLock.h"

QString NamedMutexPath(const QString& name)
{
    const QString dir = PrivateRuntimeDir();
    if (dir.isEmpty())
        return QString();
    return dir + QLatin1Char('/') + BoundedFileName(name, 240) + QStringLiteral(".mutex");
}

TNamedMutex CreateNamedMutex(const QString& name)
{
    TNamedMutex result;
    const QString path = NamedMutexPath(name);
    if (path.isEmpty()) {
        result.Error = QStringLiteral("no private runtime folder");
        return result;
    }
    TProcessLock lock;
    switch (lock.TryLock(path)) {
    case TProcessLock::TState::Held:
        lock.KeepUntilProcessEnds();
        result.Created = true;
        break;
    // Created is set here too, because the lock file did open; only the lock itself was refused.
    case TProcessLock::TState::HeldElsewhere:
        result.Created = true;
        result.AlreadyExists = true;
        break;
    default:
        result.Error = lock.ErrorString();
        break;
    }
    return result;
}
