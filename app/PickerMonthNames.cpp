/*
 * Looks up months by the names a QLocale gives them, for typing or reading a month shown by name.
 * MonthNames gathers a month's long and short names, in date and standalone forms, dropping empty
 * ones. MonthsBeginningWith matches letters against those names in either case, and MonthNamedBy
 * narrows the matches to one month or none.
 */
#include "PickerMonthNames.h"

#include <algorithm>

QStringList MonthNames(const QLocale& locale, int month)
{
    QStringList names;
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
        names.append(locale.monthName(month, form));
        names.append(locale.standaloneMonthName(month, form));
    }
    names.removeAll(QString());
    return names;
}

QList<int> MonthsBeginningWith(const QLocale& locale, const QString& letters)
{
    QList<int> months;
    for (int month = 1; month <= 12; ++month) {
        const QStringList names = MonthNames(locale, month);
        if (std::any_of(names.cbegin(), names.cend(),
                        [&](const QString& name) { return name.startsWith(letters, Qt::CaseInsensitive); }))
            months.append(month);
    }
    return months;
}

std::optional<int> MonthNamedBy(const QLocale& locale, const QString& letters)
{
    const QList<int> months = MonthsBeginningWith(locale, letters);
    // Letters that begin only one month's names pick it even when incomplete.
    if (months.size() == 1)
        return months.front();
    std::optional<int> whole;
    for (const int month : months) {
        if (!MonthNames(locale, month).contains(letters, Qt::CaseInsensitive))
            continue;
        // A second month named whole makes the letters ambiguous.
        if (whole)
            return std::nullopt;
        whole = month;
    }
    return whole;
}
