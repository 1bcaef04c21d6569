#include "ShellExecuteOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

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

bool openNow(const QString& file, const QString& params)
{
    if (const auto hook = currentHook()) {
        return hook(file, params);
    }
    if (file.isEmpty() || !params.isEmpty()) {
        return false;
    }
    return openOnUiThread(urlOf(file));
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
    return isOpenVerb(operation) && openNow(file, params);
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
