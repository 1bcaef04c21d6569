#include "DateTimePickers.h"

bool TDatePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

bool TTimePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
