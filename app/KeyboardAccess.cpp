#include "KeyboardAccess.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPushButton>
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
        if (button->isEnabled())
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
