#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "CandidateCollector.h"
#include "DateTime.h"
#include "DateTimeRecData.h"
#include "RegEx.h"

// Turning an attachment's timestamp, file name and recognition text into date and time candidates.

// The date pattern used when no date pattern file exists: year, month, day.
QString BuiltInDatePattern();
// The two time patterns used when no time pattern file exists, in their order: hour, minute, second; then
// hour and minute.
QStringList BuiltInTimePatterns();

// True with midnight of that date in result when the texts are a year 1900 to 2100, a month and a day of the
// Gregorian calendar; false (result untouched) otherwise. Never raises.
bool TryMakeDate(QStringView year, QStringView month, QStringView day, TDateTime& result);
// True with the time of day (day 0, no milliseconds) in result when the texts are an hour 0 to 23, a minute
// and a second 0 to 59; false (result untouched) otherwise. Never raises.
bool TryMakeTime(QStringView hour, QStringView minute, QStringView second, TDateTime& result);
// The time of day of value with its milliseconds dropped; the date part of the result is 0.
TDateTime StripMilliseconds(TDateTime value);

// The date and time patterns of one load, read and compiled once: those of each file, every line that is not
// blank in the file's order, or the built-in ones of a kind whose file does not exist. An existing file
// replaces the built-in patterns even when it holds no usable line. Raises EPatternFileError for a pattern
// file that cannot be read or holds a line that does not compile.
struct TRecognitionPatterns
{
    std::vector<TRegEx> Date;
    std::vector<TRegEx> Time;

    static TRecognitionPatterns Load(const QString& dateFilePath, const QString& timeFilePath);
};

// What the recognition reads of one attachment.
struct TRecognitionSource
{
    TRecognitionSource() = default;
    TRecognitionSource(QString fileName, std::int64_t timestamp, QString text)
        : FileName(std::move(fileName)), Timestamp(timestamp), Text(std::move(text))
    {
    }

    QString FileName;
    std::int64_t Timestamp = 0; // milliseconds since 1970-01-01 UTC; 0 or less when there is none
    QString Text;               // the recognition document as text, when Utf8Text is empty
    // The recognition document as UTF-8 bytes (held elsewhere), searched where they lie when well-formed.
    std::string_view Utf8Text;
};

// Adds the attachment's candidates: its timestamp read three ways, then every date pattern's matches in the
// file name and then in the text, then the time patterns' matches likewise.
void AppendSourceCandidates(const TRecognitionSource& source, const TRecognitionPatterns& patterns,
                            TCandidateCollector& collector);
