#include "FocusFrame.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace
{
bool ShowsNoFocusOfItsOwn(const QAbstractScrollArea* area)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(area))
        return !view->currentIndex().isValid();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(area))
        return text->isReadOnly();
    return false;
}

// Draws the frame over the view's own painting. The frame is drawn on the view itself rather than by a pane
// laid over it, which a screen reader would meet as one more unnamed element.
class TFocusFramePainter : public QObject
{
public:
    explicit TFocusFramePainter(QAbstractScrollArea* area) : QObject(area), FArea(area), FViewport(area->viewport())
    {
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events also come while the view is being destroyed (its focus goes, its children go), when none of its
        // own members may be called any more: only the kept viewport is touched then, and only while it lives.
        if (watched == FArea && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            if (FViewport)
                FViewport->update();
            return false;
        }
        if (!FViewport || watched != FViewport.data() || event->type() != QEvent::Paint || FPainting)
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
        QPainter painter(FViewport.data());
        QStyleOptionFocusRect frame;
        frame.initFrom(FArea);
        frame.rect = FViewport->rect();
        // A style may keep focus frames back until a key has moved the focus in the window; a window opened by
        // its shortcut has its focus from the start, and this frame is the only sign of where it is.
        frame.state |= QStyle::State_KeyboardFocusChange;
        FArea->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, FArea);
    }

    QAbstractScrollArea* FArea;
    QPointer<QWidget> FViewport;
    bool FPainting = false;
};
} // namespace

void ShowFocusFrameWhenNoneShows(QAbstractScrollArea* area)
{
    new TFocusFramePainter(area);
}
