#include "NoteTimePickers.h"

#include "DateTimePickers.h"
#include "DateTimeRecognition.h"
#include "EdamTime.h"
#include "Errors.h"
#include "PickerValues.h"

namespace
{
// The widest range of dates Qt's pickers take; their default starts in 1752.
const QDate FirstPickerDate(100, 1, 1);
const QDate LastPickerDate(9999, 12, 31);

// Seconds since 1970 UTC of midnight UTC of a date.
std::int64_t UnixOfDate(const QDate& date)
{
    return DateTimeToUnix(EncodeDate(date.year(), date.month(), date.day()));
}

// The local date-time of a service time, when its local date lies within the pickers' range.
std::optional<TDateTime> ShowableLocal(std::int64_t edamTime)
{
    // Instants farther than this from the range lie outside it in every zone; they are not converted at all,
    // since a service time may lie millions of years away.
    constexpr std::int64_t Margin = 2 * 86400;
    const std::int64_t seconds = MillisecondsToUnixSeconds(edamTime);
    if (seconds < UnixOfDate(FirstPickerDate) - Margin || seconds > UnixOfDate(LastPickerDate) + Margin)
        return std::nullopt;
    const TDateTime local = EdamTimeToLocalDateTime(edamTime);
    const TDateTimeParts parts = DecodeDateTime(local);
    const QDate date(parts.Year, parts.Month, parts.Day);
    if (date < FirstPickerDate || date > LastPickerDate)
        return std::nullopt;
    return local;
}
} // namespace

TNoteTimePickers::TNoteTimePickers(TDatePicker* datePicker, TTimePicker* timePicker)
    : FDatePicker(datePicker), FTimePicker(timePicker)
{
    FDatePicker->setDateRange(FirstPickerDate, LastPickerDate);
    // A blank is the text a picker shows at its lowest value until a time arrives.
    ShowEmpty(QStringLiteral(" "));
}

void TNoteTimePickers::ShowEmpty(const QString& dateText)
{
    FDatePicker->setSpecialValueText(dateText);
    FTimePicker->setSpecialValueText(QStringLiteral(" "));
    FDatePicker->setDate(FDatePicker->minimumDate());
    FTimePicker->setTime(FTimePicker->minimumTime());
}

bool TNoteTimePickers::Show(std::int64_t edamTime)
{
    FFetched = edamTime;
    const std::optional<TDateTime> local = ShowableLocal(edamTime);
    FOutOfRange = !local;
    const QString why = FOutOfRange ? QStringLiteral("This time lies outside the dates that can be shown; Save "
                                                     "keeps it as it is.")
                                    : QString();
    FDatePicker->setToolTip(why);
    FTimePicker->setToolTip(why);
    if (FOutOfRange) {
        FShown.reset();
        ShowEmpty(QStringLiteral("Out of range"));
        SetEnabled(false);
        return false;
    }
    FDatePicker->setSpecialValueText(QString());
    FTimePicker->setSpecialValueText(QString());
    SetPickerDate(FDatePicker, *local);
    SetPickerTime(FTimePicker, *local);
    FShown = PickerValue();
    return true;
}

void TNoteTimePickers::SetEnabled(bool enabled)
{
    FDatePicker->setEnabled(enabled && !FOutOfRange);
    FTimePicker->setEnabled(enabled && !FOutOfRange);
}

QAbstractSpinBox* TNoteTimePickers::UnfinishedPicker()
{
    if (!FShown)
        return nullptr;
    if (!FDatePicker->HoldsWhatItShows())
        return FDatePicker;
    if (!FTimePicker->HoldsWhatItShows())
        return FTimePicker;
    return nullptr;
}

bool TNoteTimePickers::LocalTimeExists() const
{
    try {
        EdamTime();
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

QString TNoteTimePickers::Text() const
{
    return FDatePicker->text() + QLatin1Char(' ') + FTimePicker->text();
}

TDateTime TNoteTimePickers::PickerValue() const
{
    return CombineDateTime(PickerDate(FDatePicker), StripMilliseconds(PickerTime(FTimePicker)));
}

std::int64_t TNoteTimePickers::EdamTime() const
{
    if (!FShown)
        return FFetched;
    const TDateTime local = PickerValue();
    // An unchanged time goes back as the second it was shown in; a shown time lies far from the ends of the
    // 64-bit range, so that second in milliseconds does not overflow.
    if (SameDateTime(local, *FShown))
        return MillisecondsToUnixSeconds(FFetched) * 1000;
    return LocalDateTimeToUnix(local) * 1000;
}
