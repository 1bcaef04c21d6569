/*
 * Formats a candidate's date-time for display, using the program's format settings or the short
 * relative form.
 */
#include "DateTimeRecData.h"

#include "DateSizeTexts.h"
#include "FormatSettings.h"

QString TDateTimeRecData::TimeStr() const
{
    return FormatDateTime(FormatSettings().LongTimeFormat, FDateTime);
}

QString TDateTimeRecData::DateStr() const
{
    return FormatDateTime(FormatSettings().ShortDateFormat, FDateTime);
}

QString TDateTimeRecData::DateStrShort() const
{
    return DateToShortStr(FDateTime, 0);
}
