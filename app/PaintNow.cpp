#include "PaintNow.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void PaintNow(QWidget* window)
{
    // A window system that takes longer than this to map a window shows it once the call has ended.
    constexpr int ExposeWaitMs = 250;
    constexpr int CheckEveryMs = 5;
    QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return;
    if (!handle->isExposed()) {
        const QDeadlineTimer deadline(ExposeWaitMs);
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (handle->isExposed() || deadline.hasExpired())
                loop.quit();
        });
        check.start(CheckEveryMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (handle->isExposed())
        window->repaint();
}
