#pragma once

#include "DateTime.h"

class QDateEdit;
class QTimeEdit;

// Date-times in and out of the window's pickers. A date picker holds only a date and a time picker only a
// time of day: setting one leaves the other part of the picker as it was.

void SetPickerDate(QDateEdit* picker, TDateTime value);
void SetPickerTime(QTimeEdit* picker, TDateTime value);
// Midnight of the picker's date.
TDateTime PickerDate(const QDateEdit* picker);
// The picker's time of day on day 0.
TDateTime PickerTime(const QTimeEdit* picker);
