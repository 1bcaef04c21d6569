#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "FormatSettings.h"

// Reads a text that FormatDateTime wrote by a pattern back into the date-time that it shows, under the same
// settings. The whole text must follow the pattern: numbers in ASCII or any other decimal digits, month names
// short or long, day names (which are skipped), the half-day markers of the settings or "AM"/"PM", literal
// text ignoring letter case; a blank of the pattern stands for any run of white space, also none. A pattern
// that holds no date and no time field reads nothing.
std::optional<TDateTime> ReadDateTimeByPattern(QStringView text, const QString& pattern,
                                               const TFormatSettings& settings);

// A year written with one or two digits, as a year of 1950 to 2049.
int ExpandTwoDigitYear(int year);
