/*
 * Saves and restores a form's position, size and window state, and a tree widget's column widths,
 * as values under a given XML node through this store's integer and window-state readers and
 * writers. A form shown as an MDI child is handled through its QMdiSubWindow frame, the widget
 * that the MDI area moves and sizes. Each read passes the widget's current value as the default.
 */
#include "Ostrel64.XmlFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace
{
TWindowState windowStateOf(const QWidget* window)
{
    // Qt can set both flags, as on a maximized window that is then minimized; such a window counts
    // as minimized here.
    if (window->windowState() & Qt::WindowMinimized)
        return wsMinimized;
    if (window->windowState() & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

void setWindowStateOf(QWidget* window, TWindowState state)
{
    window->setWindowState(state == wsMinimized   ? Qt::WindowMinimized
                           : state == wsMaximized ? Qt::WindowMaximized
                                                  : Qt::WindowNoState);
}

// The sub-window that frames a form shown as an MDI child, or null.
QMdiSubWindow* mdiFrameOf(QWidget* form)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    return frame && frame->widget() == form ? frame : nullptr;
}

const QString ColumnWidthPrefix = QStringLiteral("ColumnWidth");
} // namespace

void TXMLIniFileOstrel::WriteFormPosition(QWidget* form, TXmlNode parentNode)
{
    QWidget* window = mdiFrameOf(form) ? mdiFrameOf(form) : form;
    // The rectangle is written only in the normal state, so the file keeps the last normal
    // placement of a maximized or minimized window; the state itself is written in every case.
    if (windowStateOf(window) == wsNormal) {
        WriteInteger(QStringLiteral("Top"), window->y(), parentNode);
        WriteInteger(QStringLiteral("Left"), window->x(), parentNode);
        WriteInteger(QStringLiteral("Height"), window->height(), parentNode);
        WriteInteger(QStringLiteral("Width"), window->width(), parentNode);
    }
    WriteWindowState(QStringLiteral("WindowState"), windowStateOf(window), parentNode);
}

void TXMLIniFileOstrel::ReadFormPosition(QWidget* form, TXmlNode parentNode) const
{
    QMdiSubWindow* frame = mdiFrameOf(form);
    QWidget* window = frame ? static_cast<QWidget*>(frame) : form;
    // A top-level form takes the stored state, defaulting to its current one; an MDI child takes
    // it only as its area's sole sub-window, defaulting to maximized, and otherwise keeps the
    // state it has.
    if (!frame) {
        setWindowStateOf(window, ReadWindowState(QStringLiteral("WindowState"), windowStateOf(window), parentNode));
    } else if (frame->mdiArea() && frame->mdiArea()->subWindowList().size() == 1) {
        setWindowStateOf(window, ReadWindowState(QStringLiteral("WindowState"), wsMaximized, parentNode));
    }
    // A maximized or minimized sub-window is neither moved nor sized; a top-level form gets the
    // stored rectangle in any state.
    if (frame && windowStateOf(window) != wsNormal)
        return;
    const int top = ReadInteger(QStringLiteral("Top"), window->y(), parentNode);
    const int left = ReadInteger(QStringLiteral("Left"), window->x(), parentNode);
    const int height = ReadInteger(QStringLiteral("Height"), window->height(), parentNode);
    const int width = ReadInteger(QStringLiteral("Width"), window->width(), parentNode);
    window->move(left, top);
    window->resize(width, height);
}

void TXMLIniFileOstrel::WriteListViewColumnWidth(QTreeWidget* listView, TXmlNode parentNode)
{
    for (int column = 0; column < listView->columnCount(); ++column)
        WriteInteger(ColumnWidthPrefix + QString::number(column), listView->columnWidth(column), parentNode);
}

void TXMLIniFileOstrel::ReadListViewColumnWidth(QTreeWidget* listView, TXmlNode parentNode) const
{
    // The loop follows the widget's current column count, so stored keys "ColumnWidth0",
    // "ColumnWidth1" and so on beyond it are ignored, and a missing key keeps that column's width.
    for (int column = 0; column < listView->columnCount(); ++column) {
        const int width =
            ReadInteger(ColumnWidthPrefix + QString::number(column), listView->columnWidth(column), parentNode);
        // A negative width has no meaning for a Qt column.
        listView->setColumnWidth(column, std::max(width, 0));
    }
}
