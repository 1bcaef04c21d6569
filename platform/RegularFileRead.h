#pragma once

#include <QByteArray>
#include <QString>

// How a read of one of our own files ended.
enum class TFileReadStatus
{
    Ok,
    // Nothing at that path (or a dangling link).
    Missing,
    // A folder, FIFO, socket or device in the file's place.
    NotRegular,
    // Larger than the reader's cap.
    TooLarge,
    // Any other failure: no permission, an I/O error.
    Failed
};

// No profile, pattern or language file comes near this size; anything larger is planted or broken.
inline constexpr qint64 DefaultFileReadCap = 64LL * 1024 * 1024;

// Reads a file of ours whole. Only a regular file is read (a link is followed to its target): whatever else
// has been put in its place is refused without blocking, so a FIFO cannot hang the caller and a device such
// as /dev/zero cannot grow the result without bound. A file larger than maxBytes is refused too. On anything
// but Ok, data is left empty and error (when given) holds the reason.
TFileReadStatus ReadRegularFile(const QString& path, QByteArray& data, QString* error = nullptr,
                                qint64 maxBytes = DefaultFileReadCap);

// The same for one name inside a folder already open as folderFd, without following a link at that name: a
// link there is NotRegular, like anything else that is no regular file.
TFileReadStatus ReadRegularFileAt(int folderFd, const QString& name, QByteArray& data, QString* error = nullptr,
                                  qint64 maxBytes = DefaultFileReadCap);
