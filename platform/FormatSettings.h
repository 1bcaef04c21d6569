#pragma once

#include <array>

#include <QLocale>
#include <QString>

#include "DateTime.h"

// The regional settings that date, time and number texts follow, held once for the whole process.
// Formats use the system's pattern letters (d, m, y, h, n, s, z); "/" and ":" inside a format stand for
// DateSeparator and TimeSeparator.
struct TFormatSettings
{
    QString DateSeparator = QStringLiteral("/");
    QString TimeSeparator = QStringLiteral(":");
    QString ThousandSeparator = QStringLiteral(",");
    QString DecimalSeparator = QStringLiteral(".");
    QString ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Index 0 is January.
    std::array<QString, 12> ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                               QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                               QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                               QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    std::array<QString, 12> LongMonthNames = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    // Index 0 is Sunday.
    std::array<QString, 7> ShortDayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                            QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                            QStringLiteral("Sat")};
    std::array<QString, 7> LongDayNames = {
        QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
        QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")};
};

// The settings of a locale, its formats translated into the system's pattern letters.
TFormatSettings FormatSettingsFromLocale(const QLocale& locale);

// The process-wide settings; filled from the user's locale (QLocale::system()) on first use. Tests change
// them through the reference or SetFormatSettings.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// A date-time as text by a pattern of the system's pattern letters, with the process-wide settings.
QString FormatDateTime(const QString& pattern, TDateTime value);
QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings);

// The short date, a blank and the long time; the time left out when it is exactly midnight.
QString DateTimeToStr(TDateTime value);

// A whole number with the thousands separator between groups of three digits (the "#," number format).
QString FormatThousands(qint64 value);
QString FormatThousands(qint64 value, const TFormatSettings& settings);
