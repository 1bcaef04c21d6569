/*
 * Implements TStringList's name=value lookups and its delimited text in both directions. Each name
 * lookup scans the lines in order for their first "=" and compares the part before it through
 * SameName, so the first matching line wins. DelimitedText quotes an item when it holds something
 * SetDelimitedText would split on, trim or read as a quote: the delimiter, QuoteChar, a null
 * character, or, without StrictDelimiter, a blank.
 */
#include "StringList.h"

namespace
{
constexpr QChar NameValueSeparator = QLatin1Char('=');

bool IsBlank(QChar c)
{
    // Blanks are codes 1 to 32, the space and the control characters. A null character is not one,
    // so NeedsQuotes tests it on its own.
    return c.unicode() >= 1 && c.unicode() <= 32;
}
} // namespace

bool TStringList::SameName(const QString& a, const QString& b) const
{
    return a.compare(b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const qsizetype sep = FLines.at(i).indexOf(NameValueSeparator);
        // A line such as "=x" has an empty name and so matches an empty name.
        if (sep >= 0 && SameName(FLines.at(i).left(sep), name)) {
            return i;
        }
    }
    return -1;
}

QString TStringList::Names(int index) const
{
    const qsizetype sep = FLines.at(index).indexOf(NameValueSeparator);
    return sep >= 0 ? FLines.at(index).left(sep) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const qsizetype sep = FLines.at(index).indexOf(NameValueSeparator);
    return sep >= 0 ? FLines.at(index).mid(sep + 1) : QString();
}

QString TStringList::Values(const QString& name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStringList::SetValue(const QString& name, const QString& value)
{
    const int index = IndexOfName(name);
    // Example: on lines a=1 and b=2, SetValue("a", "") deletes the first line. For a name not
    // present, an empty value changes nothing.
    if (value.isEmpty()) {
        if (index >= 0) {
            Delete(index);
        }
        return;
    }
    const QString line = name + NameValueSeparator + value;
    if (index >= 0) {
        FLines[index] = line;
    } else {
        Add(line);
    }
}

bool TStringList::NeedsQuotes(const QString& item) const
{
    for (const QChar c : item) {
        // Without StrictDelimiter a blank would end the item or be trimmed when read back. With
        // the defaults, a b is therefore written as "a b".
        if (c == Delimiter || c == QuoteChar || c.isNull() || (!StrictDelimiter && IsBlank(c))) {
            return true;
        }
    }
    return false;
}

QString TStringList::QuotedItem(const QString& item) const
{
    QString doubled = item;
    // Every QuoteChar inside is doubled, so ab"c is written as "ab""c".
    doubled.replace(QuoteChar, QString(2, QuoteChar));
    return QuoteChar + doubled + QuoteChar;
}

QString TStringList::DelimitedText() const
{
    // A single empty line would otherwise read back as no line at all.
    if (Count() == 1 && FLines.front().isEmpty()) {
        return QString(2, QuoteChar);
    }
    QString result;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) {
            result += Delimiter;
        }
        result += NeedsQuotes(FLines.at(i)) ? QuotedItem(FLines.at(i)) : FLines.at(i);
    }
    return result;
}

qsizetype TStringList::ReadQuotedItem(const QString& text, qsizetype pos, QString& item) const
{
    item.clear();
    qsizetype from = pos + 1;
    for (;;) {
        // Scans from just after the opening mark. A doubled mark adds one mark and goes on; a lone
        // mark ends the item. Example: for "a""b",c at pos 0 the item is a"b and the return value
        // is 6, the index of the comma.
        const qsizetype close = text.indexOf(QuoteChar, from);
        if (close < 0) {
            item += QStringView(text).mid(from);
            return text.size();
        }
        item += QStringView(text).mid(from, close - from);
        if (close + 1 < text.size() && text.at(close + 1) == QuoteChar) {
            item += QuoteChar;
            from = close + 2;
            continue;
        }
        return close + 1;
    }
}

qsizetype TStringList::SkipBlanks(const QString& text, qsizetype pos) const
{
    if (!StrictDelimiter) {
        while (pos < text.size() && IsBlank(text.at(pos))) {
            ++pos;
        }
    }
    return pos;
}

void TStringList::SetDelimitedText(const QString& text)
{
    Clear();
    const qsizetype size = text.size();
    // Empty or all-blank text leaves no lines at all, which is why DelimitedText quotes a lone
    // empty line.
    qsizetype pos = SkipBlanks(text, 0);
    while (pos < size) {
        QString item;
        if (text.at(pos) == QuoteChar) {
            pos = ReadQuotedItem(text, pos, item);
        } else {
            const qsizetype start = pos;
            // Without StrictDelimiter a blank also ends an unquoted item. With the defaults, a b
            // reads as the two items a and b.
            while (pos < size && text.at(pos) != Delimiter && (StrictDelimiter || !IsBlank(text.at(pos)))) {
                ++pos;
            }
            item = text.mid(start, pos - start);
        }
        Add(item);
        pos = SkipBlanks(text, pos);
        if (pos < size && text.at(pos) == Delimiter) {
            ++pos;
            // A delimiter at the very end still ends an (empty) item.
            if (pos == size) {
                Add(QString());
            }
            pos = SkipBlanks(text, pos);
        }
    }
}
