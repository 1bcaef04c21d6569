/*
 * Decides whether a section name, key name or value, once written, comes back unchanged through
 * the INI reader. These rules mirror the reader's trimming, unquoting, line splitting and value
 * length cap, and the UTF-8 encoding.
 */
#include "IniEntry.h"

#include "IniFile.h"

namespace
{
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool hasBlankEnd(const QString& text)
{
    return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

// Line breaks, NUL and surrogates without their partner: what the file's lines or its UTF-8 cannot carry.
bool fitsOnALine(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A low surrogate reached here has no high surrogate before it, because a valid pair is
        // skipped whole below.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0) || c.isLowSurrogate()) {
            return false;
        }
        if (c.isHighSurrogate()) {
            // A high surrogate is valid only when a low surrogate follows it. The pair is then
            // stepped over as one unit.
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

bool isQuoted(const QString& value)
{
    // At least two characters are needed, so a lone quote character counts as plain text.
    return value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
           value.back() == value.front();
}
} // namespace

bool IniSectionNameReadsBack(const QString& name)
{
    return !name.isEmpty() && !hasBlankEnd(name) && fitsOnALine(name);
}

bool IniKeyNameReadsBack(const QString& name)
{
    // An "=" would split the line at the wrong place, and a leading "[" or ";" would make the line
    // read as a section header or a comment.
    return IniSectionNameReadsBack(name) && !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char('[')) &&
           !name.startsWith(QLatin1Char(';'));
}

bool IniValueReadsBack(const QString& value)
{
    // The reader returns at most MaxValueLength characters, so a longer value would come back cut
    // short.
    return value.size() <= TIniFile::MaxValueLength && !hasBlankEnd(value) && !isQuoted(value) && fitsOnALine(value);
}
