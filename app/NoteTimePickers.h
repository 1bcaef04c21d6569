#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "DateTime.h"

class QAbstractSpinBox;
class TDatePicker;
class TTimePicker;

// One of a note's two times in its pair of date and time pickers. It remembers the service time it showed,
// so that a pair the user left unchanged gives back exactly the whole seconds fetched, also where the local
// time occurs twice. A time whose local date the pickers cannot hold (before the year 100 or after 9999)
// is not shown: the pickers say so and stay disabled, and the time is given back as fetched.
class TNoteTimePickers
{
public:
    // Widens the pickers to every date they can hold and shows them empty.
    TNoteTimePickers(TDatePicker* datePicker, TTimePicker* timePicker);

    // Shows a service time (milliseconds since 1970-01-01 UTC) as local date-time; false when it cannot.
    bool Show(std::int64_t edamTime);
    // True once a fetched time is shown.
    bool IsShown() const { return FShown.has_value(); }
    // Enables the pickers as asked, as far as they show a time that can be changed.
    void SetEnabled(bool enabled);
    // Ends the typing in the pickers of a shown time; the first of them that shows what it does not hold
    // (unfinished typing, a date that does not exist), ready to be typed anew, or null when both hold what they
    // show.
    QAbstractSpinBox* UnfinishedPicker();
    // False when the pickers show a local date-time that does not exist (one in the hour skipped when daylight
    // saving starts), which EdamTime cannot convert.
    bool LocalTimeExists() const;
    // The pickers' texts, as the user sees them, date first.
    QString Text() const;
    TTimePicker* TimePicker() const { return FTimePicker; }
    // The service time to save: the fetched whole seconds while the pickers are unchanged, the fetched time
    // itself when it could not be shown, else the pickers' local date-time (seconds) in UTC. Raises
    // EConvertError for a local time that does not exist.
    std::int64_t EdamTime() const;

private:
    void ShowEmpty(const QString& dateText);
    TDateTime PickerValue() const;

    TDatePicker* FDatePicker;
    TTimePicker* FTimePicker;
    std::int64_t FFetched = 0;
    bool FOutOfRange = false;
    std::optional<TDateTime> FShown;
};
