#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// A list of text lines with the class library's name=value and delimited-text behaviours, as the system
// uses them:
// - name=value lines: a line's name is the text before its first "=", its value everything after it; a
//   line without "=" has no name and is never found by name. Names compare without regard to case unless
//   CaseSensitive is set. Setting an empty value deletes the line.
// - delimited text: items separated by Delimiter; an item that starts with QuoteChar runs to the next lone
//   QuoteChar (a doubled one stands for one, the delimiter does not split inside, a missing closing mark
//   runs to the end), and what follows the closing mark up to the next delimiter is an item of its own.
//   With StrictDelimiter only the delimiter separates and nothing is trimmed; without it, blanks and control
//   characters separate too and are skipped around items.
class TStringList
{
public:
    int Count() const { return static_cast<int>(FLines.size()); }
    const QString& Strings(int index) const { return FLines.at(index); }
    void SetStrings(int index, const QString& line) { FLines[index] = line; }
    const QStringList& Lines() const { return FLines; }
    void Add(const QString& line) { FLines.append(line); }
    void Delete(int index) { FLines.removeAt(index); }
    void Clear() { FLines.clear(); }

    // The index of the first line whose name equals name, or -1.
    int IndexOfName(const QString& name) const;
    // The name of line index: the text before its first "=", empty when it has none.
    QString Names(int index) const;
    // The value of line index: the text after its first "=", empty when it has none.
    QString ValueFromIndex(int index) const;
    // The value of the first line named name, empty when there is none.
    QString Values(const QString& name) const;
    // Replaces the value of the first line named name, or appends name=value; an empty value deletes the line.
    void SetValue(const QString& name, const QString& value);

    // The lines joined by Delimiter, quoting the lines that would not read back unchanged.
    QString DelimitedText() const;
    // Replaces the lines with the items of text.
    void SetDelimitedText(const QString& text);

    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    bool StrictDelimiter = false;
    bool CaseSensitive = false;

private:
    bool SameName(const QString& a, const QString& b) const;
    bool NeedsQuotes(const QString& item) const;
    QString QuotedItem(const QString& item) const;
    qsizetype ReadQuotedItem(const QString& text, qsizetype pos, QString& item) const;
    qsizetype SkipBlanks(const QString& text, qsizetype pos) const;

    QStringList FLines;
};
