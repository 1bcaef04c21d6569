#include "FocusFrame.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace
{
bool ShowsNoFocusOfItsOwn(const QAbstractScrollArea* area)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(area))
        return !view->model() || view->model()->rowCount(view->rootIndex()) == 0;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(area))
        return text->isReadOnly();
    return false;
}

// Draws the frame over the view's own painting. The frame is drawn on the view itself rather than by a pane
// laid over it, which a screen reader would meet as one more unnamed element.
class TFocusFramePainter : public QObject
{
public:
    explicit TFocusFramePainter(QAbstractScrollArea* area) : QObject(area), FArea(area)
    {
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FArea && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            FArea->viewport()->update();
        if (watched != FArea->viewport() || event->type() != QEvent::Paint || FPainting)
            return false;
        // The view paints itself first, through the same event handed on once more; the frame goes on top.
        FPainting = true;
        QCoreApplication::sendEvent(watched, event);
        FPainting = false;
        if (FArea->hasFocus() && ShowsNoFocusOfItsOwn(FArea))
            DrawFrame();
        return true;
    }

private:
    void DrawFrame()
    {
        QPainter painter(FArea->viewport());
        QStyleOptionFocusRect frame;
        frame.initFrom(FArea);
        frame.rect = FArea->viewport()->rect();
        FArea->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, FArea);
    }

    QAbstractScrollArea* FArea;
    bool FPainting = false;
};
} // namespace

void ShowFocusFrameWhenNoneShows(QAbstractScrollArea* area)
{
    new TFocusFramePainter(area);
}
