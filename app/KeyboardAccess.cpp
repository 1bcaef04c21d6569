#include "KeyboardAccess.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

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

bool IsKeyEvent(const QEvent* event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
           event->type() == QEvent::ShortcutOverride;
}

bool WithAlt(const QKeyEvent& key)
{
    return key.modifiers().testFlag(Qt::AltModifier);
}

// A key whose press acts once however long it is held: one that presses buttons, picks menu items, closes or
// answers, where it is not typed, and every key with Alt, which reaches a control by its accelerator.
bool ActsOnce(const QKeyEvent& key)
{
    const int code = key.key();
    return code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Space || code == Qt::Key_Escape ||
           WithAlt(key);
}

bool IsEditableText(const QObject* widget)
{
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(widget))
        return !box->isReadOnly();
    return false;
}

// True when the widget types the key into an editable text: a blank into any, a line break only into one that
// holds several lines (a one-line edit hands Enter on to its window's default button). Nothing is typed with
// Alt.
bool TypesKey(const QObject* widget, const QKeyEvent& key)
{
    if (WithAlt(key))
        return false;
    const int code = key.key();
    if (code == Qt::Key_Space)
        return IsEditableText(widget);
    if (code != Qt::Key_Return && code != Qt::Key_Enter)
        return false;
    return (qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)) &&
           IsEditableText(widget);
}

bool IsTextBox(const QObject* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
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

bool THeldKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsKeyEvent(event))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keyboard's events come to their window first, once each, and go on from there to its focus widget. A
    // press is first offered to the shortcuts, as an override asked of the window at the moment of the press;
    // taking that keeps the shortcuts out, and the press itself then comes to the window.
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        const bool repeat = IsRepeat(*key);
        if (key->type() != QEvent::ShortcutOverride)
            Remember(*key);
        if (!repeat || !ActsOnce(*key) || TypesKey(window->focusObject(), *key))
            return false;
        event->accept();
        return true;
    }
    // Sent to a widget directly, or passed on by a text box to its parents, an event tells a repeat itself. Taken
    // here, it goes no further up.
    if (!watched->isWidgetType() || key->type() != QEvent::KeyPress || !key->isAutoRepeat() || !ActsOnce(*key) ||
        TypesKey(watched, *key))
        return false;
    event->accept();
    return true;
}

bool THeldKeyFilter::IsRepeat(const QKeyEvent& key) const
{
    if (key.type() == QEvent::KeyRelease)
        return false;
    // A held key repeats as a release and a press at the same moment. The X11 platform marks such a press only
    // when it has the press at hand as it reads the release, which a busy desktop often misses; no hand lifts a
    // key and strikes it again within the same millisecond.
    const bool sameMoment = FLastWasRelease && FLastKey == key.key() && FLastTime == key.timestamp() && FLastTime != 0;
    return key.isAutoRepeat() || sameMoment;
}

void THeldKeyFilter::Remember(const QKeyEvent& key)
{
    FLastKey = key.key();
    FLastWasRelease = key.type() == QEvent::KeyRelease;
    FLastTime = key.timestamp();
}

bool TAltKeyTypingFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !IsTextBox(watched))
        return false;
    // Qt's text boxes type the text of a key pressed with Alt as if it came alone. A key without text (an arrow,
    // Alt+Down that opens a calendar) goes on to the box.
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!WithAlt(*key) || key->text().isEmpty() || !key->text().front().isPrint())
        return false;
    event->accept();
    return true;
}
