#pragma once

class QWidget;

// The application's main window, which message boxes centre on; none until the program sets one.
QWidget* ApplicationMainForm();
// Sets (or, with nullptr, clears) the main window. The window is watched: once destroyed it reads as none.
void SetApplicationMainForm(QWidget* form);
