// The pattern formatter behind FormatDateTime. Pattern letters are read without regard to case:
// y/yy two-digit year, yyy/yyyy four digits; m/mm month (minutes right after an hour), mmm/mmmm its names;
// d/dd day, ddd/dddd day names, ddddd/dddddd the short/long date; aaa/aaaa day names; h/hh hour, n/nn minutes,
// s/ss seconds, z/zzz milliseconds; t/tt short/long time; c short date and (unless midnight) long time;
// am/pm, a/p and ampm the half of the day (the hour is then on a 12-hour clock); "/" and ":" the separators;
// text in single or double quotes as it stands.
#include "FormatSettings.h"

namespace
{
// Consumes the pattern left to right through FPos, appending to FResult. Every step moves FPos
// forward by at least one character, so the loop in Run cannot stall. The pattern and settings are
// held by reference and must outlive the formatter.
class TPatternFormatter
{
public:
    // The twelve-hour choice is made once for the whole pattern, so an "h" is written on the same
    // clock whether it comes before or after "am/pm".
    TPatternFormatter(const QString& pattern, TDateTime value, const TFormatSettings& settings)
        : FPattern(pattern), FValue(value), FParts(DecodeDateTime(value)), FSettings(settings),
          FTwelveHour(hasHalfDayMarker(pattern))
    {
    }

    QString Run()
    {
        while (FPos < FPattern.size()) {
            step();
        }
        return FResult;
    }

private:
    // Skips quoted text the way step does, so an "am/pm" inside quotes leaves the hour on the
    // 24-hour clock.
    static bool hasHalfDayMarker(const QString& pattern)
    {
        QChar quote;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (!quote.isNull()) {
                quote = c == quote ? QChar() : quote;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (startsAt(pattern, i, "am/pm") || startsAt(pattern, i, "a/p") || startsAt(pattern, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    static bool startsAt(const QString& text, qsizetype pos, const char* word)
    {
        return QStringView(text).mid(pos).startsWith(QLatin1String(word), Qt::CaseInsensitive);
    }

    qsizetype takeRun()
    {
        // Counts the run of the current letter in either case, so "Dd" is a run of two, and leaves
        // FPos on the first different character.
        const QChar letter = FPattern.at(FPos).toUpper();
        qsizetype count = 0;
        while (FPos < FPattern.size() && FPattern.at(FPos).toUpper() == letter) {
            ++FPos;
            ++count;
        }
        return count;
    }

    void number(int value, qsizetype count, int width = 2)
    {
        // A count of one writes the value unpadded, and two or more pad it with zeros to width.
        // For example, March is "3" for m and "03" for mm.
        FResult += count >= 2 ? QString::number(value).rightJustified(width, QLatin1Char('0')) : QString::number(value);
    }

    // A fresh formatter over the same value and settings. Its FLastLetter starts empty, and its
    // twelve-hour choice comes from the nested format alone.
    void nested(const QString& format) { FResult += TPatternFormatter(format, FValue, FSettings).Run(); }

    void step()
    {
        const QChar c = FPattern.at(FPos);
        const char16_t token = c.toUpper().unicode();
        if (token >= u'A' && token <= u'Z') {
            // An M right after an H means minutes. FLastLetter keeps the unmapped letter and is
            // not reset by non-letters, so "hh:mm" gives minutes, while in "h d m" the d breaks
            // the link and m is the month.
            letter(token == u'M' && FLastLetter == u'H' ? u'N' : token);
            FLastLetter = token;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quoted(c);
        } else {
            FResult += c == QLatin1Char('/')   ? FSettings.DateSeparator
                       : c == QLatin1Char(':') ? FSettings.TimeSeparator
                                               : QString(c);
            ++FPos;
        }
    }

    void quoted(QChar quote)
    {
        // An unclosed quote takes the rest of the pattern as text. A closed one also skips its
        // closing quote.
        const qsizetype end = FPattern.indexOf(quote, FPos + 1);
        const qsizetype stop = end < 0 ? FPattern.size() : end;
        FResult += FPattern.mid(FPos + 1, stop - FPos - 1);
        FPos = stop < FPattern.size() ? stop + 1 : stop;
    }

    void letter(char16_t token)
    {
        switch (token) {
        case u'Y':
            // y and yy write the last two digits padded, so 2005 gives "05". Three or more letters
            // pad to four digits.
            takeRun() <= 2 ? number(FParts.Year % 100, 2) : number(FParts.Year, 2, 4);
            break;
        case u'M':
            month(takeRun());
            break;
        case u'D':
            day(takeRun());
            break;
        case u'H':
            // Hour 0 gives (0+11)%12+1 = 12, hour 13 gives 24%12+1 = 1, and hour 12 stays 12.
            number(FTwelveHour ? (FParts.Hour + 11) % 12 + 1 : FParts.Hour, takeRun());
            break;
        case u'N':
            number(FParts.Minute, takeRun());
            break;
        case u'S':
            number(FParts.Second, takeRun());
            break;
        case u'Z':
            // z and zz write milliseconds unpadded; zzz or longer pad to three, so 7 gives "007".
            number(FParts.MSec, takeRun() >= 3 ? 2 : 1, 3);
            break;
        case u'T':
            nested(takeRun() >= 2 ? FSettings.LongTimeFormat : FSettings.ShortTimeFormat);
            break;
        case u'C':
            // Only one "c" is consumed per step, so "cc" writes the date-time twice.
            ++FPos;
            dateAndTime();
            break;
        case u'A':
            halfDayOrDayName();
            break;
        default:
            // Any other letter is copied as it stands, one character per step.
            FResult += FPattern.at(FPos++);
        }
    }

    void month(qsizetype count)
    {
        if (count <= 2) {
            number(FParts.Month, count);
        } else {
            FResult += (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)[FParts.Month - 1];
        }
    }

    void day(qsizetype count)
    {
        // DayOfWeek's result is shifted down by one to index the day-name arrays. A run of five
        // writes the short date format; six or more write the long one.
        const int weekday = DayOfWeek(FValue) - 1;
        if (count <= 2) {
            number(FParts.Day, count);
        } else if (count == 3) {
            FResult += FSettings.ShortDayNames[weekday];
        } else if (count == 4) {
            FResult += FSettings.LongDayNames[weekday];
        } else {
            nested(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat);
        }
    }

    void dateAndTime()
    {
        nested(FSettings.ShortDateFormat);
        // Only an exact midnight, with every time part zero, leaves out the time and its blank.
        if (FParts.Hour || FParts.Minute || FParts.Second || FParts.MSec) {
            FResult += QLatin1Char(' ');
            nested(FSettings.LongTimeFormat);
        }
    }

    void halfDayOrDayName()
    {
        const bool pm = FParts.Hour >= 12;
        const QStringView rest = QStringView(FPattern).mid(FPos);
        if (startsAt(FPattern, FPos, "am/pm")) {
            // Copies two letters of the pattern itself, so their case follows the pattern: at
            // 15:00, "AM/PM" writes "PM" and "am/pm" writes "pm".
            FResult += rest.mid(pm ? 3 : 0, 2);
            FPos += 5;
        } else if (startsAt(FPattern, FPos, "a/p")) {
            FResult += rest.mid(pm ? 2 : 0, 1);
            FPos += 3;
        } else if (startsAt(FPattern, FPos, "ampm")) {
            FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            FPos += 4;
        } else if (startsAt(FPattern, FPos, "aaaa")) {
            FResult += FSettings.LongDayNames[DayOfWeek(FValue) - 1];
            FPos += 4;
        } else if (startsAt(FPattern, FPos, "aaa")) {
            FResult += FSettings.ShortDayNames[DayOfWeek(FValue) - 1];
            FPos += 3;
        } else {
            FResult += FPattern.at(FPos++);
        }
    }

    const QString& FPattern;
    TDateTime FValue;
    TDateTimeParts FParts;
    const TFormatSettings& FSettings;
    bool FTwelveHour;
    qsizetype FPos = 0;
    char16_t FLastLetter = 0;
    QString FResult;
};
} // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings)
{
    return TPatternFormatter(pattern, value, settings).Run();
}
