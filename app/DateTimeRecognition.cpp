/*
 * Finds date and time candidates in one attachment and feeds them to a TCandidateCollector. A
 * positive timestamp becomes three readings, each added once as a date and once as a time. Then
 * every date pattern searches the file name and the text, and after them every time pattern does.
 * TryMakeDate and TryMakeTime turn the captured groups into values and refuse out-of-range numbers
 * without raising. TRecognitionPatterns::Load compiles the patterns once, from a file when it
 * exists, otherwise from the built-in ones.
 */
#include "DateTimeRecognition.h"

#include "PatternFile.h"

namespace
{
const QString PlaceTimestamp = QStringLiteral("Timestamp");
const QString PlaceTimestampUtc = QStringLiteral("Timestamp(UTC)");
const QString PlaceTimestampPdt = QStringLiteral("Timestamp(PDT)");
const QString PlaceName = QStringLiteral("Name");
const QString PlaceFilename = QStringLiteral("Filename");
const QString PlaceRecognition = QStringLiteral("Recognition");

// Pacific daylight time, applied on every date whatever the season.
constexpr std::int64_t PdtOffsetSeconds = 7 * 3600;

// A signed decimal number that fits in 32 bits, else -1.
int NumberOrMinusOne(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    // One leading sign is allowed. "+7" gives 7 and "-0" gives 0.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text, or a sign alone, gives -1.
    if (i == text.size())
        return -1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
        // The stop at 2147483648 keeps the sum from overflowing and still lets "-2147483648"
        // through.
        if (value > 2147483648LL)
            return -1;
    }
    value = negative ? -value : value;
    // The result -1 for "-1" is indistinguishable from a failure. Every caller's range starts at 0
    // or 1, so both are refused.
    return value > 2147483647LL ? -1 : static_cast<int>(value);
}

// The patterns of one kind: those of its file, or the built-in ones when there is no file.
std::vector<TRegEx> LoadPatterns(const QString& path, const QStringList& builtIn)
{
    // No lines means the file does not exist, and only then are the built-in patterns used.
    const std::optional<QStringList> lines = ReadPatternLines(path);
    if (!lines)
        return CompilePatternLines(builtIn);
    try {
        return CompilePatternLines(*lines);
    } catch (const EPatternLineError& error) {
        // The message names the file in quotes, then the line's own error.
        throw EPatternFileError(QLatin1Char('"') + path + QStringLiteral("\", ") + error.Message());
    }
}

void AppendTimestampCandidates(std::int64_t timestamp, const QString& fileName, TCandidateCollector& collector)
{
    // The timestamp is held in milliseconds and the readings below take seconds.
    const std::int64_t seconds = MillisecondsToUnixSeconds(timestamp);
    const std::pair<QString, TDateTime> readings[] = {
        {PlaceTimestamp, UnixToLocalDateTime(seconds)},
        {PlaceTimestampUtc, UnixToDateTime(seconds)},
        {PlaceTimestampPdt, UnixToDateTime(seconds - PdtOffsetSeconds)},
    };
    for (const auto& [place, value] : readings) {
        const TCandidateCollector::TSourceId source = collector.Source(place, fileName);
        // Each reading gives both a date candidate and a time candidate under one source; the kind
        // flag keeps the two apart in the collector.
        collector.Add(source, value, true);
        collector.Add(source, value, false);
    }
}

// The matches are visited, not gathered: a long text may hold millions of them.
void AppendDateMatches(const TRegEx& pattern, const TRegExSubject& subject, TCandidateCollector::TSourceId source,
                       TCandidateCollector& collector)
{
    pattern.VisitMatches(subject, [&](const TRegEx::TMatchView& match) {
        TDateTime value = 0;
        // GroupCount counts the whole match as well, so 4 means year, month and day are present.
        // For example, "2023/4/05" gives "2023", "4" and "05".
        if (match.GroupCount() >= 4 &&
            TryMakeDate(match.GroupValue(1), match.GroupValue(2), match.GroupValue(3), value))
            collector.Add(source, value, true);
    });
}

void AppendTimeMatches(const TRegEx& pattern, const TRegExSubject& subject, TCandidateCollector::TSourceId source,
                       TCandidateCollector& collector)
{
    pattern.VisitMatches(subject, [&](const TRegEx::TMatchView& match) {
        const int count = match.GroupCount();
        if (count < 3)
            return;
        // A pattern that captures only hour and minute gets second 0, so "12:30" gives 12:30:00.
        const QStringView second = count >= 4 ? match.GroupValue(3) : QStringView(u"0");
        TDateTime value = 0;
        if (TryMakeTime(match.GroupValue(1), match.GroupValue(2), second, value))
            collector.Add(source, value, false);
    });
}
// The recognition text as a subject: its UTF-8 bytes themselves when they are well-formed, so that a long
// text is not copied; otherwise the text they convert to.
TRegExSubject TextSubject(const TRecognitionSource& source)
{
    // An empty Utf8Text means the document is held as Text.
    if (source.Utf8Text.empty())
        return TRegExSubject(source.Text);
    if (std::optional<TRegExSubject> bytes = TRegExSubject::FromUtf8(source.Utf8Text))
        return *std::move(bytes);
    // Bytes that are not well-formed UTF-8 are converted, then searched as a copy.
    return TRegExSubject(QString::fromUtf8(source.Utf8Text.data(), static_cast<qsizetype>(source.Utf8Text.size())));
}
} // namespace

QString BuiltInDatePattern()
{
    return QString::fromUtf16(u"(20[0-9]{2})[\\/年\\-](0?[1-9]|1[0-2])[\\/月\\-](0[1-9]|[12][0-9]|3[01])日?");
}

QStringList BuiltInTimePatterns()
{
    return {QString::fromUtf16(u"([0-2]?[0-9])[:：時]([0-5]?[0-9])[分|:|1]([0-5]?[0-9])秒?"),
            QString::fromUtf16(u"([0-2]?[0-9])[:：時]([0-5]?[0-9])分?")};
}

bool TryMakeDate(QStringView year, QStringView month, QStringView day, TDateTime& result)
{
    const int y = NumberOrMinusOne(year);
    const int m = NumberOrMinusOne(month);
    const int d = NumberOrMinusOne(day);
    // This is only a range filter. TryEncodeDate then refuses dates that do not exist, so 2023, 2,
    // 30 passes here and fails there.
    if (y < 1900 || y > 2100 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return TryEncodeDate(y, m, d, result);
}

bool TryMakeTime(QStringView hour, QStringView minute, QStringView second, TDateTime& result)
{
    // A -1 from an unreadable number goes through as an hour, minute or second outside every valid
    // range.
    return TryEncodeTime(NumberOrMinusOne(hour), NumberOrMinusOne(minute), NumberOrMinusOne(second), 0, result);
}

TDateTime StripMilliseconds(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    // Only the time fields are encoded, so the date part becomes 0.
    return EncodeTime(parts.Hour, parts.Minute, parts.Second, 0);
}

TRecognitionPatterns TRecognitionPatterns::Load(const QString& dateFilePath, const QString& timeFilePath)
{
    TRecognitionPatterns patterns;
    patterns.Date = LoadPatterns(dateFilePath, {BuiltInDatePattern()});
    patterns.Time = LoadPatterns(timeFilePath, BuiltInTimePatterns());
    return patterns;
}

void AppendSourceCandidates(const TRecognitionSource& source, const TRecognitionPatterns& patterns,
                            TCandidateCollector& collector)
{
    // Zero or a negative value means the attachment has no timestamp.
    if (source.Timestamp > 0)
        AppendTimestampCandidates(source.Timestamp, source.FileName, collector);
    // Each text is checked as UTF-16 once, however many patterns search it.
    const TRegExSubject fileName(source.FileName);
    const TRegExSubject text = TextSubject(source);
    // The three sources are made once per attachment, so no match needs a string to be added. Date
    // and time matches in the text share the Recognition source and differ only by kind.
    const auto name = collector.Source(PlaceName, source.FileName);
    const auto fileNameTime = collector.Source(PlaceFilename, source.FileName);
    const auto recognition = collector.Source(PlaceRecognition, source.FileName);
    for (const TRegEx& pattern : patterns.Date) {
        AppendDateMatches(pattern, fileName, name, collector);
        AppendDateMatches(pattern, text, recognition, collector);
    }
    for (const TRegEx& pattern : patterns.Time) {
        AppendTimeMatches(pattern, fileName, fileNameTime, collector);
        AppendTimeMatches(pattern, text, recognition, collector);
    }
}
