#pragma once

#include <QObject>

class QKeyEvent;
class QToolButton;
class QWidget;

// Keys that a window's buttons answer beyond Qt's own, and keys held down.

// Every push and tool button of the window is pressed by Enter while it has the focus, as by Space; Enter
// elsewhere keeps going to the window's default button, if it has one. A held Enter presses it once.
void PressFocusedButtonsOnEnter(QWidget* window);

// The button's drop-down menu opens by Alt+Down and by the menu key while the button has the focus.
void OpenMenuFromKeyboard(QToolButton* button);

// While it lives, a key held down acts once in every window of the application, message boxes included: the
// auto-repeats of Enter, Return and Space reach only a text box that types them (Space into any editable text,
// Enter into editable text of several lines) and nothing else, so they never press a button, a window's
// default button or a menu item, nor answer a box that the first press brought up. The first press of a key
// acts as it would without the filter.
class THeldKeyFilter : public QObject
{
public:
    THeldKeyFilter();
    ~THeldKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells whether a key event that has come to a window is a press repeated by a held key, and remembers it.
    bool IsRepeat(const QKeyEvent& key);

    // The last key event that came to a window: the key, whether it went up, and its time.
    int FLastKey = 0;
    bool FLastWasRelease = false;
    quint64 FLastTime = 0;
};
