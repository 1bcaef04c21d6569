/*
 * Builds the process-wide regional settings from a QLocale and formats numbers with them.
 * FormatSettingsFromLocale first finds each format's separator with separatorOf, then rewrites the
 * format through translateFormat, which hands each run of one Qt pattern letter to translatedRun.
 * The separators must be found first, because translateFormat turns that character into "/" or
 * ":". FormatSettings creates the shared object lazily from the system locale, unless
 * SetFormatSettings has already stored one.
 */
#include "FormatSettings.h"

#include <memory>

namespace
{
// Letters outside this set are copied through as literal text by translateFormat.
bool isQtPatternLetter(QChar c)
{
    return QStringLiteral("dMyHhmszaApPt").contains(c);
}

// The first character of a locale format that separates its numeric fields; fallback when there is none.
QString separatorOf(const QString& format, const QString& fallback)
{
    // Text between single quotes is literal and is skipped. For example, "dd.MM.yyyy" gives ".",
    // and a format made only of letters and spaces gives the fallback.
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && !c.isLetter() && !c.isSpace()) {
            return QString(c);
        }
    }
    return fallback;
}

QString translatedRun(QChar letter, qsizetype count)
{
    // Qt's month M becomes m, its minute m becomes n, and its 24-hour H becomes h. Any a or A
    // becomes "ampm", and p, P and t vanish, so "AP" turns into "ampm". Every other letter keeps
    // its letter and run length, so "HH:mm" becomes "hh:nn".
    switch (letter.unicode()) {
    case 'M':
        return QString(count, QLatin1Char('m'));
    case 'm':
        return QString(count, QLatin1Char('n'));
    case 'H':
        return QString(count, QLatin1Char('h'));
    case 'a':
    case 'A':
        return QStringLiteral("ampm");
    case 'p':
    case 'P':
    case 't':
        return {};
    default:
        return QString(count, letter);
    }
}

// A format of Qt's pattern letters in the system's letters; the separators become "/" and ":".
QString translateFormat(const QString& format, const QString& separator, QChar marker)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted literal is copied with its quotes. An unclosed quote runs to the end of the
            // format.
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            result += format.mid(i, stop - i);
            i = stop;
        } else if (isQtPatternLetter(c)) {
            qsizetype run = 1;
            // The whole run of one letter is passed on, since the count decides the output, as
            // with "MMMM" becoming "mmmm".
            while (i + run < format.size() && format.at(i + run) == c) {
                ++run;
            }
            result += translatedRun(c, run);
            i += run;
        } else {
            // Only the separator that separatorOf found becomes the marker. With separator ".",
            // "dd.MM.yyyy" becomes "dd/mm/yyyy", and any other punctuation stays as it is.
            result += QString(c) == separator ? QString(marker) : QString(c);
            ++i;
        }
    }
    // Dropping p, P or t can leave a blank at an end, for example "HH:mm:ss t" becomes "hh:nn:ss
    // ", and trimming removes it.
    return result.trimmed();
}

std::unique_ptr<TFormatSettings>& current()
{
    // Starts empty. FormatSettings fills it on first use, and SetFormatSettings replaces the whole
    // object.
    static std::unique_ptr<TFormatSettings> settings;
    return settings;
}
} // namespace

TFormatSettings FormatSettingsFromLocale(const QLocale& locale)
{
    TFormatSettings s;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    s.DateSeparator = separatorOf(shortDate, QStringLiteral("/"));
    s.TimeSeparator = separatorOf(shortTime, QStringLiteral(":"));
    s.ShortDateFormat = translateFormat(shortDate, s.DateSeparator, QLatin1Char('/'));
    s.LongDateFormat = translateFormat(locale.dateFormat(QLocale::LongFormat), s.DateSeparator, QLatin1Char('/'));
    s.ShortTimeFormat = translateFormat(shortTime, s.TimeSeparator, QLatin1Char(':'));
    s.LongTimeFormat = translateFormat(locale.timeFormat(QLocale::LongFormat), s.TimeSeparator, QLatin1Char(':'));
    s.ThousandSeparator = locale.groupSeparator();
    s.DecimalSeparator = locale.decimalPoint();
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    // Qt numbers months from 1, while the arrays start with January at index 0.
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday as 1 and Sunday as 7
        s.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings& FormatSettings()
{
    auto& settings = current();
    if (!settings) {
        // Only the first call with nothing stored reads QLocale::system(). Settings set earlier
        // are never overwritten by it.
        settings = std::make_unique<TFormatSettings>(FormatSettingsFromLocale(QLocale::system()));
    }
    return *settings;
}

void SetFormatSettings(const TFormatSettings& settings)
{
    current() = std::make_unique<TFormatSettings>(settings);
}

QString FormatDateTime(const QString& pattern, TDateTime value)
{
    return FormatDateTime(pattern, value, FormatSettings());
}

QString DateTimeToStr(TDateTime value)
{
    const TFormatSettings& s = FormatSettings();
    const TDateTimeParts p = DecodeDateTime(value);
    // Only an exact midnight, down to the millisecond, drops the time part.
    const bool midnight = p.Hour == 0 && p.Minute == 0 && p.Second == 0 && p.MSec == 0;
    const QString date = FormatDateTime(s.ShortDateFormat, value, s);
    return midnight ? date : date + QLatin1Char(' ') + FormatDateTime(s.LongTimeFormat, value, s);
}

QString FormatThousands(qint64 value)
{
    return FormatThousands(value, FormatSettings());
}

QString FormatThousands(qint64 value, const TFormatSettings& settings)
{
    // The magnitude is negated as an unsigned value, so the lowest qint64 still yields its digits,
    // 9223372036854775808.
    const QString digits = QString::number(value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value));
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that leaves a multiple of three digits to its right.
        // For "1234567" that is before the digits at index 1 and index 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += settings.ThousandSeparator;
        }
        result += digits.at(i);
    }
    // The sign is added after grouping, so no separator ever follows it.
    return value < 0 ? QLatin1Char('-') + result : result;
}
