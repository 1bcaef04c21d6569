#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "DateTime.h"

// A date or time candidate found in one of a note's attachments, with where it was found.
class TDateTimeRecData
{
public:
    TDateTimeRecData(TDateTime ADateTime, const QString& APlace, const QString& ASubData, bool AIsDate);

    // Midnight of the date for a date taken from text, day 0 plus the time for a time taken from text, the
    // full date-time for one read from an attachment's timestamp.
    TDateTime DateTime() const { return FDateTime; }
    // "Timestamp", "Timestamp(UTC)", "Timestamp(PDT)", "Name", "Filename" or "Recognition".
    const QString& Place() const { return FPlace; }
    // The file name of the attachment (may be empty).
    const QString& SubData() const { return FSubData; }
    bool IsDate() const { return FIsDate; }
    bool IsTime() const { return GetIsTime(); }

    // The time of day in the locale's long time format.
    QString TimeStr() const;
    // The date in the locale's short date format.
    QString DateStr() const;
    // The date relative to today: "m/dd" in the current year, else "yyyy/mm/dd".
    QString DateStrShort() const;
    std::unique_ptr<TDateTimeRecData> Clone() const;
    // -1, 0 or 1 as this candidate lies before, with or after BDateTime: by day for a date candidate, by
    // time of day to the millisecond for a time candidate.
    int Compare(TDateTime BDateTime) const;
    // What Compare compares: the day of a date candidate, the millisecond of the day of a time candidate.
    // Candidates of one kind order by their keys as Compare orders them.
    double CompareKey() const { return KeyOf(FDateTime); }

private:
    bool GetIsTime() const { return !FIsDate; }
    double KeyOf(TDateTime value) const;

    TDateTime FDateTime;
    QString FPlace;
    QString FSubData;
    bool FIsDate;
};

// The owning list of a window's candidates, in the order they were found.
using TDateTimeRecList = std::vector<std::unique_ptr<TDateTimeRecData>>;
