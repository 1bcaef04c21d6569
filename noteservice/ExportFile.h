#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "RegularFileRead.h"

class QIODevice;

// Puts a file's bytes into the device it is given; raises ETemprilError when it cannot.
using TExportWriter = std::function<void(QIODevice& out)>;

// How soon a new file's bytes reach the disk. A file that replaces one already there always reaches it before
// it takes the old one's place.
enum class TExportDurability
{
    // Whenever the system writes its cache back (the attachments).
    Cached,
    // Before the write returns, and its name with the folder's next sync (the files the info file vouches for).
    Synced
};

// An export folder, held open while its files are written. The folder is opened once, through a link of the
// user's own if its path is one; every name in it is then resolved relative to that open folder and never
// through a link: a symbolic link (or a FIFO, socket or device) found under one of the export's names is
// replaced, not written through or opened, whatever another writer does meanwhile.
class TExportFolder
{
public:
    // Makes the folder (one level) unless it is there, and opens it. Raises ETemprilError, with what the user
    // can change, when no folder stands there afterwards, when it or the link to it belongs to another user,
    // or when others may write in it (group write is the owner's private group's alone).
    explicit TExportFolder(const QString& path);
    ~TExportFolder();
    TExportFolder(const TExportFolder&) = delete;
    TExportFolder& operator=(const TExportFolder&) = delete;

    // The folder's path as given, without a trailing "/".
    const QString& Path() const { return FPath; }
    // The path of a name in the folder.
    QString FilePath(const QString& name) const;

    // Whether a regular file stands at name itself (a link to one does not count).
    bool IsRegularFile(const QString& name) const;
    // The size of the regular file at name; -1 when there is none.
    qint64 RegularFileSize(const QString& name) const;
    // Reads the regular file at name whole (see ReadRegularFile); a link there is no regular file.
    TFileReadStatus Read(const QString& name, QByteArray& data, QString* error = nullptr) const;

    // Writes the file at name with what writer puts into it: a new file is made without following a link and
    // written in place (it replaces nothing); an entry that is already there is replaced atomically. Raises
    // ETemprilError when the file cannot be written whole; a file made new is then removed again.
    void Write(const QString& name, const TExportWriter& writer, TExportDurability durability) const;
    // The same with the file's bytes.
    void Write(const QString& name, const QByteArray& bytes, TExportDurability durability) const;
    // Replaces whatever stands at name (or makes the file) atomically and durably, with data.
    void Replace(const QString& name, const QByteArray& data) const;

private:
    void WriteNew(const QString& name, int fd, const TExportWriter& writer, TExportDurability durability) const;

    QString FPath;
    int FFd = -1;
};
