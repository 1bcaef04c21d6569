#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <cstdint>
#include <optional>

// File and folder routines shared by every part of the tool. They report failure by false, -1 or the empty
// text and never raise.

inline constexpr QChar PathDelim = QLatin1Char('/');
// The shell folder numbers the tool asks for.
inline constexpr int CSIDL_LOCAL_APPDATA = 28;

// Copies a file; an existing target is kept unless overwrite is set. When that fails and resetAttributes is
// set, the target is made writable and the copy is made once more, overwriting.
bool FileCopy(const QString& source, const QString& target, bool overwrite, bool resetAttributes);
// Size of the first file matching the path or pattern, -1 when there is none.
std::int64_t FileSizeByName(const QString& pathOrPattern);
// The path of a numbered special folder without a trailing delimiter; empty when unknown.
QString GetSpecialFolder(int csidl);
// The local application-data folder, a delimiter and the subfolder; created (with its parents) when asked.
QString GetLocalAppDataDir(const QString& subFolder, bool create);
// The folder of the running executable, with or without the trailing delimiter.
QString GetExeDir(bool withDelimiter);
// The running executable's full path.
QString GetExeName();
// Writes the text (no byte-order mark) at the end of the file (append) or as its whole content.
bool AppendTextToFile(const QString& fileName, const QString& text, bool append,
                      std::optional<QStringConverter::Encoding> encoding = std::nullopt);
// The parts joined with one delimiter between them, and one at the end when asked.
QString JoinPath(const QStringList& parts, bool trailingDelimiter);
