/*
 * Turns date-time recognition candidates into one-line texts, so that tests can compare whole
 * lists of them as string tables.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "DateTimeRecData.h"

// Candidates as short texts ("D Recognition 2021-04-16 00:00:00 scan.png"), easy to compare in tables.
inline QString DescribeCandidate(const TDateTimeRecData& data)
{
    const TDateTimeParts p = DecodeDateTime(data.DateTime());
    // A time candidate whose decoded year is 1899 shows only its time; a date candidate, or a time
    // candidate of any other year, shows the full date and time.
    const QString when =
        data.IsDate() || p.Year != 1899
            ? QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second)
            : QString::asprintf("%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
    QString text = (data.IsDate() ? QStringLiteral("D ") : QStringLiteral("T ")) + data.Place() + u' ' + when;
    // Sub-data is added only when it is non-empty, so most texts end at the date-time.
    if (!data.SubData().isEmpty())
        text += u' ' + data.SubData();
    return text;
}

inline QStringList DescribeCandidates(const TDateTimeRecList& list)
{
    QStringList texts;
    for (const auto& data : list)
        texts.append(DescribeCandidate(*data));
    return texts;
}
