#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// How WriteFileAtomically sets the permission bits of the file it writes.
struct TAtomicWriteMode
{
    // When set, the file always gets exactly these bits (for example 0600 for a file that holds secrets),
    // before any byte is written. When unset, a replaced file keeps its bits and a new file gets 0666 less
    // the process's umask.
    std::optional<unsigned> ForcedMode;
    // When set, a file that is already at the path (or appears there while the new one is written) stays as
    // it is and the write fails: the new file only ever takes an empty place.
    bool KeepExisting = false;
};

// Replaces the file at path by data so that a crash or a kill at any moment leaves either the old file or
// the new one: the data goes into a new file beside it, is flushed to the disk and is then renamed over it.
// When path is a symbolic link (or a chain of them), its final target is replaced the same way, beside it in
// its own folder, and the link stays. False on failure, with the reason in error when given; the old file is
// then untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& data, const TAtomicWriteMode& mode = {},
                         QString* error = nullptr);

// WriteFileAtomically for one name inside a folder already open as folderFd (a name without "/"): the new
// file is made in that folder and renamed over the name there, neither step resolving the name through a
// link, so whatever stands at the name (a link included) is itself replaced and nothing outside the folder is
// touched. When mode is unset, a regular file replaced keeps its bits; the folder is synced after the rename.
bool WriteFileAtomicallyAt(int folderFd, const QString& name, const QByteArray& data, const TAtomicWriteMode& mode = {},
                           QString* error = nullptr);
