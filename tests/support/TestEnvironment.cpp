/*
 * Gives the test process a private home. Prepare fixes TZ and the locale, creates a temporary
 * folder, points HOME and each XDG_* variable at it or its subfolders, and creates those
 * subfolders. ResetHome empties and recreates the subfolders, and Finish deletes the whole folder.
 * HomeDir and ResetHome dereference the folder, so they need Prepare first and no Finish since.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{
std::unique_ptr<QTemporaryDir> home;

void setEnv(const char* name, const QString& value)
{
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}

void makeFolders()
{
    const QString root = home->path();
    for (const char* sub : {"data", "config", "runtime", "cache"}) {
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    }
    // Owner-only access, as the XDG specification requires of the runtime folder.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
}  // namespace

namespace TestEnvironment
{
void Prepare()
{
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // Changing LC_ALL in the environment does not switch this already running process, so the C
    // locale is set directly too.
    std::setlocale(LC_ALL, "C.UTF-8");
    // A platform chosen by the caller is kept; only an unset one defaults to offscreen.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tempril-test-XXXXXX"));
    const QString root = home->path();
    setEnv("HOME", root);
    setEnv("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setEnv("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setEnv("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    setEnv("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    makeFolders();
}

void Finish()
{
    home.reset();
}

QString HomeDir()
{
    return home->path();
}

void ResetHome()
{
    const QString root = home->path();
    for (const char* sub : {"data", "config", "runtime", "cache"}) {
        QDir(root + QLatin1Char('/') + QLatin1String(sub)).removeRecursively();
    }
    makeFolders();
}
}  // namespace TestEnvironment
