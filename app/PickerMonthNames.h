#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The names a locale gives a month in a picker: long and short, in a date and standing alone.
QStringList MonthNames(const QLocale& locale, int month);

// The months (1 to 12) one of whose names begins with the letters, in either letter case.
QList<int> MonthsBeginningWith(const QLocale& locale, const QString& letters);

// The month that typed letters name without a guess: the only month one of whose names begins with them, or the
// only one of those months that they name whole. Nothing when they begin the names of several months or none.
std::optional<int> MonthNamedBy(const QLocale& locale, const QString& letters);
