#pragma once

class QToolButton;
class QWidget;

// Keys that a window's buttons answer beyond Qt's own.

// Every push and tool button of the window is pressed by Enter while it has the focus, as by Space; Enter
// elsewhere keeps going to the window's default button, if it has one.
void PressFocusedButtonsOnEnter(QWidget* window);
// The button's drop-down menu opens by Alt+Down and by the menu key while the button has the focus.
void OpenMenuFromKeyboard(QToolButton* button);
