/*
 * Moves date-times between TDateTime values and the Qt pickers: DecodeDateTime splits a value into
 * calendar and clock parts for setDate or setTime, and EncodeDate or EncodeTime rebuilds one from
 * the picker's QDate or QTime.
 */
#include "PickerValues.h"

#include <QDateEdit>
#include <QTimeEdit>

void SetPickerDate(QDateEdit* picker, TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    picker->setDate(QDate(p.Year, p.Month, p.Day));
}

void SetPickerTime(QTimeEdit* picker, TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    // Only hour, minute, second and millisecond reach the picker; the decoded date parts are
    // ignored.
    picker->setTime(QTime(p.Hour, p.Minute, p.Second, p.MSec));
}

TDateTime PickerDate(const QDateEdit* picker)
{
    const QDate date = picker->date();
    return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime PickerTime(const QTimeEdit* picker)
{
    const QTime time = picker->time();
    return EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}
