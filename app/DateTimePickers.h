#pragma once

#include <QDateEdit>
#include <QTimeEdit>

// Date and time pickers that are one stop each for Tab: Tab leaves the picker instead of stepping through its
// fields, which the arrow keys and typing reach.

class TDatePicker : public QDateEdit
{
    Q_OBJECT

public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override;
};

class TTimePicker : public QTimeEdit
{
    Q_OBJECT

public:
    using QTimeEdit::QTimeEdit;

protected:
    bool focusNextPrevChild(bool next) override;
};
