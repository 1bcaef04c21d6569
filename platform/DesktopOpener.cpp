#include "DesktopOpener.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace
{
// Watches one started opener through a descriptor of its process, which becomes readable when it ends; freed
// with the application object at the latest, which leaves a still running opener alone.
class TOpenerWatch : public QSocketNotifier
{
public:
    TOpenerWatch(pid_t pid, int pidFd, QString program, DesktopOpener::TEnded ended)
        : QSocketNotifier(pidFd, QSocketNotifier::Read, QCoreApplication::instance()), FPid(pid), FPidFd(pidFd),
          FProgram(std::move(program)), FEnded(std::move(ended))
    {
        connect(this, &QSocketNotifier::activated, this, &TOpenerWatch::Reap);
    }
    ~TOpenerWatch() override { ::close(FPidFd); }
    TOpenerWatch(const TOpenerWatch&) = delete;
    TOpenerWatch& operator=(const TOpenerWatch&) = delete;

private:
    void Reap()
    {
        int status = 0;
        const pid_t reaped = ::waitpid(FPid, &status, WNOHANG);
        if (reaped == 0 || (reaped < 0 && errno == EINTR))
            return;
        // The descriptor stays readable once the process has ended, so the watch ends here in any case; a status
        // that someone else took first leaves the end untold.
        setEnabled(false);
        deleteLater();
        if (reaped == FPid)
            FEnded(DesktopOpener::DescribeEnd(FProgram, status));
    }

    pid_t FPid;
    int FPidFd;
    QString FProgram;
    DesktopOpener::TEnded FEnded;
};

// Waits for the process on a thread of its own, so that no zombie stays; its end goes untold.
void ReapUntold(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
}

// A descriptor that becomes readable when the process ends; called directly, as the C library's own wrapper is
// missing from some releases.
int OpenPidFd(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// In a session of its own, the opener and what it starts outlive a terminal that closes and take no signal
// meant for this program's process group; signals blocked here are not blocked there.
struct TSpawnAttributes
{
    TSpawnAttributes()
    {
        ::posix_spawnattr_init(&Value);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&Value, &none);
        ::posix_spawnattr_setflags(&Value, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    }
    ~TSpawnAttributes() { ::posix_spawnattr_destroy(&Value); }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    posix_spawnattr_t Value;
};

// The meanings of xdg-open's documented exit statuses.
QString ExitMeaning(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("its command line was not understood");
    case 2:
        return QStringLiteral("the file does not exist");
    case 3:
        return QStringLiteral("a program it needs was not found");
    case 4:
        return QStringLiteral("the opening failed");
    default:
        return QString();
    }
}
} // namespace

QString DesktopOpener::Path()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

QString DesktopOpener::Start(const QString& program, const QString& target, TEnded ended)
{
    QByteArray nativeProgram = QFile::encodeName(program);
    QByteArray nativeTarget = QFile::encodeName(target);
    char* argv[] = {nativeProgram.data(), nativeTarget.data(), nullptr};
    const TSpawnAttributes attributes;
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, nativeProgram.constData(), nullptr, &attributes.Value, argv, environ);
    const QString name = QFileInfo(program).fileName();
    if (error != 0)
        return QStringLiteral("%1 could not be started: %2").arg(name, qt_error_string(error));
    const int pidFd = ended && OnApplicationThread() ? OpenPidFd(pid) : -1;
    if (pidFd < 0) {
        ReapUntold(pid);
        return QString();
    }
    new TOpenerWatch(pid, pidFd, name, std::move(ended));
    return QString();
}

QString DesktopOpener::DescribeEnd(const QString& program, int waitStatus)
{
    if (WIFSIGNALED(waitStatus))
        return QStringLiteral("%1 was ended by signal %2").arg(program).arg(WTERMSIG(waitStatus));
    const int code = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    if (code == 0)
        return QString();
    const QString meaning = ExitMeaning(code);
    const QString failure = QStringLiteral("%1 ended with exit status %2").arg(program).arg(code);
    return meaning.isEmpty() ? failure : failure + QStringLiteral(": ") + meaning;
}
