#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The date and time pattern files: UTF-8 text, one regular expression a line.

// The lines of a pattern file, or nothing when there is no file. A UTF-8 byte-order mark at the start is
// skipped; lines end at CR LF, LF or CR, and a line break at the very end makes no empty last line. Blank
// lines are kept. Raises ETemprilError when the file exists but cannot be read, and when something other than
// a regular file (a FIFO, a device) or a file of more than DefaultFileReadCap bytes is in its place.
std::optional<QStringList> ReadPatternLines(const QString& path);

// Replaces the file by the UTF-8 byte-order mark and the text's UTF-8 bytes exactly as given. Raises
// ETemprilError when it cannot be written; the old file then stays.
void WritePatternFile(const QString& path, const QString& text);
