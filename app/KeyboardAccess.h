#pragma once

#include "ApplicationEventFilter.h"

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
// auto-repeats of Enter, Return, Space and Escape, and of every key pressed with Alt (a control's accelerator or
// another shortcut), reach only a text box that types them (Space into any editable text, Enter into editable
// text of several lines) and nothing else. So they never press a button, a window's default button or a menu
// item, toggle a check box again by its accelerator, close a window, a box or a calendar, nor answer a box that
// the first press brought up. The first press of a key acts as it would without the filter.
class THeldKeyFilter : public TApplicationEventFilter
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a key event that has come to a window is a press repeated by a held key.
    bool IsRepeat(const QKeyEvent& key) const;
    void Remember(const QKeyEvent& key);

    // The last key event that came to a window: the key, whether it went up, and its time.
    int FLastKey = 0;
    bool FLastWasRelease = false;
    quint64 FLastTime = 0;
};

// While it lives, a key pressed with Alt types nothing into a text box (a line or memo, a spin box or picker) in
// any window of the application: Alt with a letter is a control's accelerator, and where no control answers it,
// its control disabled or none having it, it does nothing.
class TAltKeyTypingFilter : public TApplicationEventFilter
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
