/*
 * Converts between plain arguments and the text of a desktop entry's Exec key, and reads keys of
 * the Desktop Entry group. Writing an argument quotes it, doubles its percent signs and applies
 * the key-file string escapes, in that order; DesktopExecProgram undoes the escapes, then the
 * quoting of the first argument, then the doubled percents.
 */
#include "DesktopEntry.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Inside double quotes these four keep their meaning unless a backslash escapes them.
const QString QuoteEscaped = QStringLiteral("\"`$\\");

QString Quoted(const QString& argument)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (QuoteEscaped.contains(c))
            text += QLatin1Char('\\');
        text += c;
    }
    return text + QLatin1Char('"');
}

// The key file's escapes for a value of type string: the character and the letter after the backslash.
// Applied after the quoting, undone before it; "\\s" (a blank) is only read.
constexpr std::pair<char, char> StringEscapes[] = {{'\\', '\\'}, {'\n', 'n'}, {'\t', 't'}, {'\r', 'r'}, {' ', 's'}};

QString StringEscaped(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        // The search stops before the last entry: a tab between a and b becomes a, backslash, t,
        // b, while a blank stays itself.
        const auto* escape = std::find_if(std::begin(StringEscapes), std::end(StringEscapes) - 1,
                                          [c](const auto& e) { return c == QLatin1Char(e.first); });
        if (escape != std::end(StringEscapes) - 1) {
            escaped += QLatin1Char('\\');
            escaped += QLatin1Char(escape->second);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString StringUnescaped(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto* escape = std::end(StringEscapes);
        // A backslash at the end, or before a letter without an entry, is kept as a plain
        // character.
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            escape = std::find_if(std::begin(StringEscapes), std::end(StringEscapes),
                                  [next = text[i + 1]](const auto& e) { return next == QLatin1Char(e.second); });
        if (escape == std::end(StringEscapes)) {
            plain += text[i];
            continue;
        }
        plain += QLatin1Char(escape->first);
        ++i;
    }
    return plain;
}

// The quoted argument that starts at text[0]; nothing when its closing quote is missing.
std::optional<QString> Unquoted(const QString& text)
{
    QString argument;
    // Starts at 1 to skip the opening quote; a backslash before a character outside QuoteEscaped
    // is kept along with that character.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"'))
            return argument;
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() && QuoteEscaped.contains(text[i + 1]))
            ++i;
        argument += text[i];
    }
    return std::nullopt;
}
} // namespace

QString DesktopExecArgument(const QString& argument)
{
    // An empty argument is quoted too, so it stays an argument; example: 50% off becomes "50%%
    // off", with nothing left for the string escapes.
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                                               [](QChar c) { return Reserved.contains(c); });
    QString text = needsQuotes ? Quoted(argument) : argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return StringEscaped(text);
}

QString DesktopExecProgram(const QString& execValue)
{
    const QString command = StringUnescaped(execValue).trimmed();
    QString program;
    // An unclosed quote gives the empty program; otherwise the first blank ends it.
    if (command.startsWith(QLatin1Char('"')))
        program = Unquoted(command).value_or(QString());
    else
        program = command.section(QLatin1Char(' '), 0, 0);
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

std::optional<QString> DesktopEntryValue(const QByteArray& text, const QString& key)
{
    bool inGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        // Any group header switches the group, so keys are read only inside [Desktop Entry],
        // wherever it stands.
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that start with '='; the first matching line wins.
        if (eq > 0 && line.first(eq).trimmed() == key)
            return line.sliced(eq + 1).trimmed();
    }
    return std::nullopt;
}
