/*
 * Starts a program with posix_spawn, passing only its path as argv[0] and the current environ. A
 * detached thread then waits for the child to exit.
 */
#include "ProcessStart.h"

#include <QFile>
#include <QFileInfo>

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

QString RunningExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

bool StartExecutable(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    char* argv[] = {native.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, native.constData(), nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}
