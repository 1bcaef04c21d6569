// Walks a pattern exactly as the formatter does (DateTimeFormatter.cpp) and takes from the text what each
// token wrote there.
#include "DateTimePatternReader.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace
{
// The deepest nesting of formats inside formats (a "c" inside a short date format would never end).
constexpr int MaxNesting = 4;

// The fields the text held; an empty optional marks a field that the pattern did not contain.
// YearDigits records how many digits the year took, so that datePart can tell a two-digit year
// from a longer one.
struct TReadFields
{
    std::optional<int> Year, Month, Day, Hour, Minute, Second, MSec;
    int YearDigits = 0;
    std::optional<bool> Pm;
};

class TPatternReader
{
public:
    // The text is a view and the settings a reference; both must outlive the reader.
    TPatternReader(QStringView text, const TFormatSettings& settings) : FText(text), FSettings(settings) {}

    std::optional<TDateTime> Read(const QString& pattern)
    {
        if (!readPattern(pattern, 0))
            return std::nullopt;
        skipSpaces();
        // Trailing white space is accepted, but any other leftover text makes the read fail.
        return FPos == FText.size() ? value() : std::nullopt;
    }

private:
    // Walks the pattern with its own pos while FPos moves through the text, and the first token
    // that does not match fails the whole read. depth counts the formats entered through t, ddddd,
    // dddddd and c.
    bool readPattern(const QString& pattern, int depth)
    {
        if (depth > MaxNesting)
            return false;
        qsizetype pos = 0;
        char16_t lastLetter = 0;
        while (pos < pattern.size()) {
            const QChar c = pattern.at(pos);
            const char16_t token = c.toUpper().unicode();
            bool ok = true;
            if (token >= u'A' && token <= u'Z') {
                // As in the formatter, an M after an H is read as minutes, even with non-letters
                // between them.
                ok = letter(pattern, pos, token == u'M' && lastLetter == u'H' ? u'N' : token, depth);
                lastLetter = token;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const qsizetype end = pattern.indexOf(c, pos + 1);
                const qsizetype stop = end < 0 ? pattern.size() : end;
                ok = literal(QStringView(pattern).mid(pos + 1, stop - pos - 1));
                pos = stop < pattern.size() ? stop + 1 : stop;
            } else {
                // The separators are matched against the settings' strings, which is what the
                // formatter wrote in their place.
                ok = literal(c == QLatin1Char('/')   ? QStringView(FSettings.DateSeparator)
                             : c == QLatin1Char(':') ? QStringView(FSettings.TimeSeparator)
                                                     : QStringView(pattern).mid(pos, 1));
                ++pos;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    static qsizetype takeRun(const QString& pattern, qsizetype& pos)
    {
        const QChar letter = pattern.at(pos).toUpper();
        const qsizetype start = pos;
        while (pos < pattern.size() && pattern.at(pos).toUpper() == letter)
            ++pos;
        return pos - start;
    }

    // The field that a letter of a plain number fills and the most digits the formatter writes for it.
    std::pair<std::optional<int>*, int> numberField(char16_t token)
    {
        switch (token) {
        case u'Y':
            return {&FFields.Year, 4};
        case u'H':
            return {&FFields.Hour, 2};
        case u'N':
            return {&FFields.Minute, 2};
        case u'S':
            return {&FFields.Second, 2};
        case u'Z':
            return {&FFields.MSec, 3};
        default:
            return {nullptr, 0};
        }
    }

    bool letter(const QString& pattern, qsizetype& pos, char16_t token, int depth)
    {
        // The run length is ignored for plain numbers. The text is read greedily up to the field's
        // most digits, so "y" still takes "2024" and "h" takes "09".
        if (const auto [field, digits] = numberField(token); field) {
            takeRun(pattern, pos);
            return number(*field, digits, token == u'Y' ? &FFields.YearDigits : nullptr);
        }
        switch (token) {
        case u'M':
            return month(takeRun(pattern, pos));
        case u'D':
            return day(takeRun(pattern, pos), depth);
        case u'T':
            return readPattern(takeRun(pattern, pos) >= 2 ? FSettings.LongTimeFormat : FSettings.ShortTimeFormat,
                               depth + 1);
        case u'C':
            ++pos;
            return dateAndTime(depth);
        case u'A':
            return halfDayOrDayName(pattern, pos);
        default:
            return literal(QStringView(pattern).mid(pos++, 1));
        }
    }

    bool month(qsizetype count)
    {
        if (count <= 2)
            return number(FFields.Month, 2);
        // Short and long names are both tried whatever the count, and the longest match wins. With
        // "Jan" and "January", the text "January 5" consumes all seven letters and gives index 0,
        // which is month 1.
        const qsizetype index = name({&FSettings.ShortMonthNames, &FSettings.LongMonthNames});
        if (index < 0)
            return false;
        FFields.Month = static_cast<int>(index) + 1;
        return true;
    }

    bool day(qsizetype count, int depth)
    {
        if (count <= 2)
            return number(FFields.Day, 2);
        // Day names are consumed but never checked against the date.
        if (count <= 4)
            return dayName();
        return readPattern(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, depth + 1);
    }

    // The short date, then the long time unless the text ends there (a time of exactly midnight is not written).
    bool dateAndTime(int depth)
    {
        if (!readPattern(FSettings.ShortDateFormat, depth + 1))
            return false;
        const qsizetype pos = FPos;
        // FPos and the fields are saved so that a failed time leaves the reader right after the
        // date, which then stands alone as midnight. A time is tried only after at least one
        // white-space character.
        const TReadFields fields = FFields;
        skipSpaces();
        if (FPos > pos && readPattern(FSettings.LongTimeFormat, depth + 1))
            return true;
        FPos = pos;
        FFields = fields;
        return true;
    }

    bool halfDayOrDayName(const QString& pattern, qsizetype& pos)
    {
        const QStringView rest = QStringView(pattern).mid(pos);
        const auto at = [&](const char* word) { return rest.startsWith(QLatin1String(word), Qt::CaseInsensitive); };
        if (at("am/pm")) {
            pos += 5;
            // The markers are the pattern's own letters, matched ignoring case: "am/pm" offers
            // "am" for AM and "pm" for PM.
            return halfDay({{rest.mid(0, 2), false}, {rest.mid(3, 2), true}});
        }
        if (at("a/p")) {
            pos += 3;
            return halfDay({{rest.mid(0, 1), false}, {rest.mid(2, 1), true}});
        }
        if (at("ampm")) {
            pos += 4;
            return halfDay(
                {{FSettings.TimeAMString, false}, {FSettings.TimePMString, true}, {u"AM", false}, {u"PM", true}});
        }
        if (at("aaaa") || at("aaa")) {
            pos += at("aaaa") ? 4 : 3;
            return dayName();
        }
        return literal(QStringView(pattern).mid(pos++, 1));
    }

    bool number(std::optional<int>& field, int maxDigits, int* digits = nullptr)
    {
        int value = 0;
        int count = 0;
        // Any Unicode decimal digit counts, valued by digitValue. Reading stops at a non-digit or
        // at maxDigits, so "2024-" with 4 gives 2024 and stops before the '-'.
        for (; count < maxDigits && FPos < FText.size(); ++count, ++FPos) {
            const QChar c = FText.at(FPos);
            if (c.category() != QChar::Number_DecimalDigit)
                break;
            value = value * 10 + c.digitValue();
        }
        // With no digit at all, the read fails and the field keeps its old value.
        if (count == 0)
            return false;
        field = value;
        if (digits)
            *digits = count;
        return true;
    }

    bool startsWithAt(QStringView word) const
    {
        // An empty word never matches, so empty names consume nothing.
        return !word.isEmpty() && FText.mid(FPos).startsWith(word, Qt::CaseInsensitive);
    }

    // The index, within its list, of the longest name that the text holds at the current place; -1 for none.
    qsizetype name(std::initializer_list<const std::array<QString, 12>*> lists)
    {
        qsizetype found = -1;
        qsizetype length = 0;
        for (const auto* list : lists) {
            for (qsizetype i = 0; i < qsizetype(list->size()); ++i) {
                const QString& candidate = (*list)[static_cast<std::size_t>(i)];
                // Only a strictly longer name replaces the current one, so on equal length the
                // earlier list and lower index keep it. FPos moves by the winner's length, or by
                // zero when none matched.
                if (candidate.size() > length && startsWithAt(candidate)) {
                    found = i;
                    length = candidate.size();
                }
            }
        }
        FPos += length;
        return found;
    }

    bool dayName()
    {
        qsizetype length = 0;
        for (const auto* list : {&FSettings.ShortDayNames, &FSettings.LongDayNames}) {
            for (const QString& candidate : *list) {
                if (candidate.size() > length && startsWithAt(candidate))
                    length = candidate.size();
            }
        }
        FPos += length;
        return length > 0;
    }

    // The longest marker that the text holds; an empty marker matches where no other does.
    bool halfDay(std::initializer_list<std::pair<QStringView, bool>> markers)
    {
        std::optional<std::pair<qsizetype, bool>> best;
        for (const auto& [marker, pm] : markers) {
            // An empty marker is taken only while nothing has matched yet, and any later non-empty
            // match replaces it. For example, with an empty AM string and a PM string of "PM", the
            // text "PM" gives pm and a text with no marker gives AM.
            if ((marker.isEmpty() && !best) || (startsWithAt(marker) && (!best || marker.size() > best->first)))
                best = std::pair{marker.size(), pm};
        }
        if (!best)
            return false;
        FPos += best->first;
        FFields.Pm = best->second;
        return true;
    }

    // Text as the pattern holds it, ignoring letter case; a blank of the pattern takes any white space of the
    // text, a no-break space too, or none (where a text ended in a blank and an empty half-day marker was trimmed).
    bool literal(QStringView expected)
    {
        for (QChar c : expected) {
            if (c.isSpace()) {
                skipSpaces();
            } else if (FPos < FText.size() && FText.at(FPos).toCaseFolded() == c.toCaseFolded()) {
                ++FPos;
            } else {
                return false;
            }
        }
        return true;
    }

    void skipSpaces()
    {
        while (FPos < FText.size() && FText.at(FPos).isSpace())
            ++FPos;
    }

    std::optional<TDateTime> value() const;

    QStringView FText;
    const TFormatSettings& FSettings;
    qsizetype FPos = 0;
    TReadFields FFields;
};

std::optional<TDateTime> datePart(const TReadFields& f)
{
    // With no date field at all, the date is day zero, so a time alone is read as a time on that
    // day. A date needs all three of year, month and day.
    if (!f.Year && !f.Month && !f.Day)
        return TDateTime(0);
    // A year of up to two digits is widened, so "24" becomes 2024 and "99" becomes 1999. Three or
    // four digits stand as read.
    const int year = f.YearDigits <= 2 ? ExpandTwoDigitYear(f.Year.value_or(0)) : f.Year.value_or(0);
    TDateTime date = 0;
    if (!f.Year || !f.Month || !f.Day || !TryEncodeDate(year, *f.Month, *f.Day, date))
        return std::nullopt;
    return date;
}

std::optional<TDateTime> timePart(const TReadFields& f)
{
    int hour = f.Hour.value_or(0);
    if (f.Pm) {
        // With a half-day marker, the hour must be 1 to 12. 12 AM gives 0, 12 PM gives 12, and 5
        // PM gives 5%12+12 = 17. A marker with no hour field fails, because the hour defaults to
        // 0.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (*f.Pm ? 12 : 0);
    }
    TDateTime time = 0;
    if (!TryEncodeTime(hour, f.Minute.value_or(0), f.Second.value_or(0), f.MSec.value_or(0), time))
        return std::nullopt;
    return time;
}

std::optional<TDateTime> TPatternReader::value() const
{
    const TReadFields& f = FFields;
    // A pattern that matched but filled no field still reads nothing.
    if (!f.Year && !f.Month && !f.Day && !f.Hour && !f.Minute && !f.Second && !f.MSec)
        return std::nullopt;
    const std::optional<TDateTime> date = datePart(f);
    const std::optional<TDateTime> time = timePart(f);
    if (!date || !time)
        return std::nullopt;
    return CombineDateTime(*date, *time);
}
} // namespace

std::optional<TDateTime> ReadDateTimeByPattern(QStringView text, const QString& pattern,
                                               const TFormatSettings& settings)
{
    return TPatternReader(text, settings).Read(pattern);
}

int ExpandTwoDigitYear(int year)
{
    // For example, 7 gives 2007, 49 gives 2049 and 50 gives 1950.
    return year < 50 ? 2000 + year : 1900 + year;
}
