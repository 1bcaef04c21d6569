#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Puts a file's bytes into the device it is given; raises ETemprilError when it cannot.
using TExportWriter = std::function<void(QIODevice& out)>;

// The files of an export folder. What stands in the folder is never followed out of it: a symbolic link (or
// a FIFO, socket or device) found under one of the export's names is replaced, not written through or
// opened.

// Whether the entry at path is a regular file itself (a link to one is not).
bool IsRegularFileEntry(const QString& path);
// Whether the entry at path is a folder itself (a link to one is not).
bool IsFolderEntry(const QString& path);
// The size of the regular file at path (exactly that name, no wildcard); -1 when there is none.
qint64 RegularFileSize(const QString& path);
// Removes the entry at path when it is neither a regular file nor a folder.
void RemoveUnlessRegular(const QString& path);
// Writes the file at path with what writer puts into it: a new file is made without following a link and
// written in place (it replaces nothing); an entry that is already there is replaced atomically (see
// WriteFileAtomically). False on failure, with the reason in error.
bool WriteExportFile(const QString& path, const TExportWriter& writer, QString* error = nullptr);
// The same with the file's bytes.
bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
