#pragma once

#include <QString>

#include "DateTime.h"

// A date-time shown as fully as its distance from a reference needs: sameDayFormat when both lie on the
// same day, sameYearFormat when in the same year, otherFormat else. A reference of 0 or less means now;
// with hideIfZero a date-time of 0 or less gives the empty text.
QString FormatDateTimeByAge(TDateTime value, TDateTime reference, bool hideIfZero, const QString& sameDayFormat,
                            const QString& sameYearFormat, const QString& otherFormat);

// A date as "m/dd" within the reference's year, else "yyyy/mm/dd"; a reference of exactly 0 means today.
QString DateToShortStr(TDateTime value, TDateTime reference);

// A byte count with its unit: "B" up to 1024 bytes, then "KB" (1024 bytes), with useMB "MB" above
// 1,024,000 bytes and with useGB "GB" above 1,024,000,000 bytes; units are rounded up and grouped by the
// locale's thousands separator. A blank stands between number and unit unless noBlank; a negative size
// gives the empty text.
QString FileSizeToStr(qint64 size, bool useMB = false, bool useGB = false, bool noBlank = false);
