#pragma once

#include <QDateEdit>
#include <QTimeEdit>

// Date and time pickers that are one stop each for Tab: Tab leaves the picker instead of stepping through its
// fields, which the arrow keys and typing reach.

// The date picker's calendar also opens from the keyboard, by Alt+Down or F4, as a date field's pop-up does
// elsewhere on the desktop.
class TDatePicker : public QDateEdit
{
    Q_OBJECT

public:
    using QDateEdit::QDateEdit;

    // Opens the calendar under the picker, as a click on its arrow does; nothing happens without one.
    void ShowCalendar();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TTimePicker : public QTimeEdit
{
    Q_OBJECT

public:
    using QTimeEdit::QTimeEdit;

protected:
    bool focusNextPrevChild(bool next) override;
};

// Selects the whole section of the picker's text that its cursor is in, when the window's focus is in a picker.
// The focus selects a section as it comes, but only as many characters of it as the picker showed then: a window
// that gets the focus before its values arrive needs the section selected anew, or the first keys typed would
// change only part of it.
void SelectFocusedPickerSection(QWidget* window);
