#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Errors.h"
#include "RegEx.h"

// The date and time pattern files: UTF-8 text, one regular expression a line.

// The most bytes a pattern file holds, its byte-order mark included. A pattern file holds a few hundred
// expressions; 256 KiB leaves room for a thousand of 250 characters each. Every expression of the files is
// compiled at each note load, so a file much larger would hold the timestamp window up for seconds.
inline constexpr qint64 PatternFileCap = 256 * 1024;

// A pattern file that the recognition cannot use: one that exists but cannot be read, or one with a line that
// does not compile. The message names the file, and the line where there is one.
class EPatternFileError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};

// A line of patterns that does not compile. The message says which line, counted from 1 with the blank lines
// as an editor counts them, and the expression library's reason with the offset in that line; its caller
// puts the name of the file or box before it.
class EPatternLineError : public ERegexError
{
public:
    EPatternLineError(int line, const QString& reason);
};

// The whole text of a pattern file, or nothing when there is no file. A UTF-8 byte-order mark at the start is
// skipped; the line ends stay as they are. Only a regular file of at most PatternFileCap bytes is read (see
// ReadRegularFile); anything else in its place, a larger file, or one that cannot be read raises
// EPatternFileError.
std::optional<QString> ReadPatternText(const QString& path);

// The lines of a pattern file's text: lines end at CR LF, LF or CR, and a line break at the very end makes no
// empty last line. Blank lines are kept.
QStringList SplitPatternLines(const QString& text);

// The lines of a pattern file (see SplitPatternLines), or nothing when there is no file. A UTF-8 byte-order
// mark at the start is skipped. Raises EPatternFileError when the file exists but cannot be read.
std::optional<QStringList> ReadPatternLines(const QString& path);

// The patterns of the lines, in order: every line that is not blank (see IsEmptyString with trimming),
// compiled unchanged and untrimmed. Raises EPatternLineError for the first line that does not compile.
std::vector<TRegEx> CompilePatternLines(const QStringList& lines);

// Replaces the file by the UTF-8 byte-order mark and the text's UTF-8 bytes exactly as given, readable by its
// owner only. Raises ETemprilError when it cannot be written or would be larger than PatternFileCap, which
// no reading would take; the old file then stays.
void WritePatternFile(const QString& path, const QString& text);
