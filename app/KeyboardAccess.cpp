#include "KeyboardAccess.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <utility>

namespace
{
bool IsEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool IsMenuRequest(const QEvent* event)
{
    // The desktop may turn the menu key into a context-menu request instead of handing on the key.
    if (event->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

// An auto-repeat of a key that presses buttons, or picks menu items, where it is not typed.
bool IsHeldPressKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const int code = key->key();
    return key->isAutoRepeat() && (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Space);
}

// True when the widget types the key into an editable text: a blank into any, a line break only into one that
// holds several lines (a one-line edit hands Enter on to its window's default button).
bool TypesKey(const QObject* widget, int code)
{
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (code != Qt::Key_Space)
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(widget))
        return !box->isReadOnly();
    return false;
}

// Hands the events of the widgets it watches to a handler, which tells whether it took the event.
class TEventHandler : public QObject
{
public:
    TEventHandler(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
        : QObject(parent), FHandler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return FHandler(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> FHandler;
};
} // namespace

void PressFocusedButtonsOnEnter(QWidget* window)
{
    auto* handler = new TEventHandler(window, [](QObject* watched, QEvent* event) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !IsEnter(event))
            return false;
        if (button->isEnabled() && !static_cast<const QKeyEvent*>(event)->isAutoRepeat())
            button->click();
        return true;
    });
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            button->installEventFilter(handler);
    }
}

void OpenMenuFromKeyboard(QToolButton* button)
{
    button->installEventFilter(new TEventHandler(button, [button](QObject*, QEvent* event) {
        if (!button->menu() || !IsMenuRequest(event))
            return false;
        button->showMenu();
        return true;
    }));
}

THeldKeyFilter::THeldKeyFilter()
{
    QCoreApplication::instance()->installEventFilter(this);
}

THeldKeyFilter::~THeldKeyFilter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool THeldKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A key event travels from the focus widget up through its parents until one takes it; the window it goes
    // to first is no widget and passes it on. Taken here, it goes no further.
    if (!watched->isWidgetType() || !IsHeldPressKey(event))
        return false;
    if (TypesKey(watched, static_cast<const QKeyEvent*>(event)->key()))
        return false;
    event->accept();
    return true;
}
