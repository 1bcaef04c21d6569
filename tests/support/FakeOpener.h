#pragma once

#include "TestHelpers.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <signal.h>

// A stand-in for the desktop's opener: an executable "xdg-open" in a folder of its own, put first on PATH for the
// object's lifetime. It is a bash script, as bash (unlike dash) hands the signal mask it was started with on to the
// commands it runs, which record it. Each run records its arguments and ends with the given exit status; a held
// opener waits for Release() (or the object's end) before it ends, as a real one does while the application it
// started runs.
class TFakeOpener
{
public:
    explicit TFakeOpener(int exitStatus, bool held = false)
    {
        const QString script =
            QStringLiteral("#!/bin/bash\n"
                           "echo $$ > '%1/pid'\n"
                           "grep '^SigBlk:' /proc/self/status > '%1/blocked'\n"
                           "cut -d' ' -f6 /proc/$$/stat > '%1/session'\n"
                           "printf '%s\\n' \"$@\" > '%1/arguments.new' && "
                           "mv '%1/arguments.new' '%1/arguments'\n"
                           "%2"
                           "exit %3\n")
                .arg(FDir.path(),
                     held ? QStringLiteral("while [ -d '%1' ] && [ ! -e '%1/release' ]; do sleep 0.01; done\n")
                                .arg(FDir.path())
                          : QString())
                .arg(exitStatus);
        QFile file(Program());
        if (file.open(QIODevice::WriteOnly) && file.write(script.toUtf8()) > 0)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FPath = std::make_unique<TScopedEnv>("PATH", (FDir.path() + QLatin1Char(':')).toStdString() +
                                                         qEnvironmentVariable("PATH").toStdString());
    }

    QString Program() const { return FDir.filePath(QStringLiteral("xdg-open")); }
    // The arguments of the last run, one a line; empty before the first run has started.
    QStringList Arguments() const
    {
        QFile file(FDir.filePath(QStringLiteral("arguments")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // What the last run found about itself: the blocked-signal line of its status, and its session id.
    QString BlockedSignals() const { return recorded(QStringLiteral("blocked")); }
    QString Session() const { return recorded(QStringLiteral("session")); }
    QString Pid() const { return recorded(QStringLiteral("pid")); }
    bool Ran() const { return QFile::exists(FDir.filePath(QStringLiteral("arguments"))); }
    // Whether the last run has ended and been waited for by its parent: its process is gone.
    bool Reaped() const
    {
        const int pid = Pid().toInt();
        return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    // Lets a held opener end.
    void Release()
    {
        QFile file(FDir.filePath(QStringLiteral("release")));
        file.open(QIODevice::WriteOnly);
    }

private:
    QString recorded(const QString& name) const
    {
        QFile file(FDir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QTemporaryDir FDir;
    std::unique_ptr<TScopedEnv> FPath;
};
