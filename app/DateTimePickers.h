#pragma once

#include <QDateEdit>
#include <QKeyEvent>
#include <QTimeEdit>

#include "PickerMenu.h"
#include "PickerTyping.h"

// A date or time picker that takes typing a section at a time (TPickerTyping) and is one stop for Tab: Tab and
// Shift+Tab leave the picker instead of stepping through its sections, which typing and the arrow keys reach.
// Unfinished typing stays on show when the focus goes and comes back.
template <typename TEdit> class TTypedPicker : public TEdit
{
public:
    explicit TTypedPicker(QWidget* parent = nullptr) : TEdit(parent), FTyping(this, this->lineEdit()) {}

    // Ends the typing, and takes the text shown as the picker's value when it is one. False when the picker
    // shows something that is no value in its range (unfinished typing, a date that does not exist); its value
    // is then the last one it held, and the typing is to be typed anew from its first section.
    bool HoldsWhatItShows()
    {
        FTyping.EndSection();
        if (FTyping.ShowsUnfinished() || !this->hasAcceptableInput()) {
            FTyping.TypeAnew();
            return false;
        }
        this->interpretText();
        return true;
    }

protected:
    // Every move of the focus onward leaves the picker: Tab, and the focus passed on from a picker that is
    // disabled. A typed separator moves within the picker, by TPickerTyping.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (FTyping.TakeKey(event)) {
            event->accept();
            return;
        }
        // Enter over unfinished typing goes on to the window without the picker's own handling, which would put
        // the last value back in place of what is shown.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (FTyping.ShowsUnfinished() || !this->hasAcceptableInput())) {
            event->ignore();
            return;
        }
        TEdit::keyPressEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        FTyping.PrepareStep();
        TEdit::wheelEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (!FTyping.Typable()) {
            TEdit::contextMenuEvent(event);
            return;
        }
        ExecPickerMenu(this, this->lineEdit(), FTyping, this->stepEnabled(), event);
        event->accept();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        const bool unfinished = FTyping.ShowsUnfinished();
        TEdit::focusInEvent(event);
        FTyping.FocusCame(unfinished, event->reason());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        FTyping.EndSection();
        const bool unfinished = FTyping.ShowsUnfinished();
        TEdit::focusOutEvent(event);
        FTyping.FocusLeft(unfinished, event->reason());
    }

private:
    TPickerTyping FTyping;
};

// The date picker's calendar also opens from the keyboard, by Alt+Down or F4, as a date field's pop-up does
// elsewhere on the desktop.
class TDatePicker : public TTypedPicker<QDateEdit>
{
    Q_OBJECT

public:
    using TTypedPicker::TTypedPicker;

    // Opens the calendar under the picker, as a click on its arrow does; nothing happens without one.
    void ShowCalendar();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TTimePicker : public TTypedPicker<QTimeEdit>
{
    Q_OBJECT

public:
    using TTypedPicker::TTypedPicker;
};

// Selects the whole section of the picker's text that its cursor is in, when the window's focus is in a picker.
// The focus selects a section as it comes, but only as many characters of it as the picker showed then: a window
// that gets the focus before its values arrive needs the section selected anew, or the first keys typed would
// change only part of it.
void SelectFocusedPickerSection(QWidget* window);
