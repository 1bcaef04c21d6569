#include "PickerMenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "PickerTyping.h"

namespace
{
// An entry with the line edit's own text, so that Qt's translations name it, and its key shown beside it.
QAction* AddEditAction(QMenu& menu, const char* text, QKeySequence::StandardKey key, bool enabled)
{
    QString caption = QCoreApplication::translate("QLineEdit", text);
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    if (!shortcut.isEmpty())
        caption += QLatin1Char('\t') + shortcut;
    QAction* action = menu.addAction(caption);
    action->setEnabled(enabled);
    return action;
}

QPoint MenuPosition(const QWidget* picker, const QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        return event->globalPos();
    return picker->mapToGlobal(QPoint(event->pos().x(), 0)) + QPoint(picker->width() / 2, picker->height() / 2);
}
} // namespace

void ExecPickerMenu(QDateTimeEdit* picker, QLineEdit* edit, TPickerTyping& typing,
                    QAbstractSpinBox::StepEnabled stepEnabled, const QContextMenuEvent* event)
{
    const QString clipboard = QGuiApplication::clipboard()->text();
    // On the heap and guarded: the picker, its parent, may go while the menu is open.
    const QPointer<QMenu> owned = new QMenu(picker);
    QMenu& menu = *owned;
    AddEditAction(menu, "&Undo", QKeySequence::Undo, false);
    AddEditAction(menu, "&Redo", QKeySequence::Redo, false);
    menu.addSeparator();
    AddEditAction(menu, "Cu&t", QKeySequence::Cut, false);
    QAction* copy = AddEditAction(menu, "&Copy", QKeySequence::Copy, edit->hasSelectedText());
    QAction* paste = AddEditAction(menu, "&Paste", QKeySequence::Paste, typing.CanPaste(clipboard));
    AddEditAction(menu, "Delete", QKeySequence::UnknownKey, false);
    menu.addSeparator();
    QAction* selectAll = menu.addAction(QCoreApplication::translate("QAbstractSpinBox", "&Select All"));
    menu.addSeparator();
    // Over unfinished typing the picker's own answer is for a section other than the one shown selected: a step
    // is offered then, and acts as far as the value held allows, as the arrow keys do.
    const bool unfinished = typing.ShowsUnfinished();
    QAction* up = menu.addAction(QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
    up->setEnabled(unfinished || (stepEnabled & QAbstractSpinBox::StepUpEnabled));
    QAction* down = menu.addAction(QCoreApplication::translate("QAbstractSpinBox", "Step &down"));
    down->setEnabled(unfinished || (stepEnabled & QAbstractSpinBox::StepDownEnabled));

    const QPointer<QDateTimeEdit> alive = picker;
    const QAction* chosen = menu.exec(MenuPosition(picker, event));
    const int step = chosen == up ? 1 : chosen == down ? -1 : 0;
    const bool copied = chosen == copy;
    const bool pasted = chosen == paste;
    const bool selected = chosen == selectAll;
    delete owned.data();
    if (!alive)
        return;
    if (copied)
        edit->copy();
    else if (pasted)
        typing.Paste(clipboard);
    else if (selected)
        picker->selectAll();
    else if (step != 0) {
        typing.PrepareStep();
        picker->stepBy(step);
    }
}
