#pragma once

#include <QLocale>
#include <QString>

#include <optional>

#include "PickerFormat.h"

// Reads text that writes one whole value in a picker's format, as a paste brings it: each section in full (a
// year with two digits, taken in the century of base's year, or with four; a month shown by its name by one of its
// names), the fixed text between them as the format has it, blanks around the whole ignored. A date also reads
// as yyyy-MM-dd. The fields that the format does not show come from base. Nothing when the text is anything else;
// whether the fields make a date that exists is not checked here.
std::optional<TPickerFields> ReadPickerText(const TPickerFormat& format, const QLocale& locale, const QString& text,
                                            const TPickerFields& base);
