#include "ShellExecuteOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include "DesktopOpener.h"
#include "ThreadHandOff.h"

#include <mutex>
#include <thread>

namespace
{
std::mutex hookMutex;
std::function<bool(const QString&, const QString&)> openHook;

std::function<bool(const QString&, const QString&)> currentHook()
{
    std::lock_guard lock(hookMutex);
    return openHook;
}

QUrl urlOf(const QString& file)
{
    const QUrl url(file, QUrl::StrictMode);
    // A one-letter scheme would be a drive letter, which a path on this system never has.
    if (url.isValid() && url.scheme().size() > 1 && !file.startsWith(QLatin1Char('/'))) {
        return url;
    }
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
}

// What the opener is given: an address as it is, a file or folder as its absolute path. Neither starts with "-",
// so the opener never takes it for an option of its own.
QString openerTarget(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}

// The desktop services belong to the UI thread; another thread hands the call over and waits for it.
bool openOnUiThread(const QUrl& url)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return false;
    }
    if (QThread::currentThread() == app->thread()) {
        return QDesktopServices::openUrl(url);
    }
    bool opened = false;
    QMetaObject::invokeMethod(app, THandedCall([&opened, url] {
                                  opened = QDesktopServices::openUrl(url);
                                  HandOffRelease(&opened);
                              }),
                              Qt::BlockingQueuedConnection);
    HandOffAcquire(&opened);
    return opened;
}

bool isOpenVerb(const QString& operation)
{
    return operation.isEmpty() || operation.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0;
}

// Starts the opening without waiting for its end: the empty text when it is under way, else why it is not.
// ended hears how it ended, when that becomes known.
QString startOpening(const QString& file, const QString& params, DesktopOpener::TEnded ended)
{
    if (const auto hook = currentHook()) {
        return hook(file, params) ? QString() : QStringLiteral("the desktop did not take it");
    }
    if (file.isEmpty()) {
        return QStringLiteral("there is nothing to open");
    }
    if (!params.isEmpty()) {
        return QStringLiteral("the desktop's opener takes no parameters");
    }
    const QUrl url = urlOf(file);
    const QString opener = DesktopOpener::Path();
    // Without xdg-open the toolkit still knows a few browsers and desktops of its own, but not their outcome.
    if (opener.isEmpty()) {
        return openOnUiThread(url) ? QString()
                                   : QStringLiteral("no program to open it was found (xdg-open is missing)");
    }
    return DesktopOpener::Start(opener, openerTarget(url), std::move(ended));
}
} // namespace

bool ShellExecuteOpen(const QString& file, const QString& params, bool threaded, const QString& operation)
{
    if (threaded) {
        auto thread = std::make_unique<TShellExecuteThread>();
        thread->SetFileName(file);
        thread->SetParameter(params);
        TShellExecuteThread::Start(std::move(thread));
        return true;
    }
    return isOpenVerb(operation) && startOpening(file, params, {}).isEmpty();
}

void ShellExecuteOpenReported(const QString& file, const TShellOpenFailed& onFailed)
{
    const QString failure = startOpening(file, QString(), [onFailed](const QString& laterFailure) {
        if (!laterFailure.isEmpty()) {
            onFailed(laterFailure);
        }
    });
    if (!failure.isEmpty()) {
        onFailed(failure);
    }
}

void SetShellOpenHook(std::function<bool(const QString& file, const QString& params)> hook)
{
    std::lock_guard lock(hookMutex);
    openHook = std::move(hook);
}

void TShellExecuteThread::Execute()
{
    ShellExecuteOpen(FExecFile, FParam, false, QStringLiteral("open"));
}

void TShellExecuteThread::Start(std::unique_ptr<TShellExecuteThread> thread)
{
    std::thread([owned = std::move(thread)] { owned->Execute(); }).detach();
}
