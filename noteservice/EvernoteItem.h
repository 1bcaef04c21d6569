#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "DateTime.h"
#include "EdamInterfaces.h"

class QIODevice;
class TEvernoteFinder;

// One note as a note search finds it: its metadata with the names of its notebook and tags, and the account
// connection it was found through. Builds the note's in-app and web links, fetches the whole note, sends a
// new created time, and exports the note to HTML files (SaveHtml).
//
// The item holds a share of its connection, so the connection lives at least as long as the item.
class TEvernoteItem
{
public:
    // Fills every field but AccountName from the metadata (fields not set read as empty or 0) and the
    // connection's notebook and tag names; no network access.
    TEvernoteItem(std::shared_ptr<TEvernoteFinder> ParentEvernoteFinder,
                  const evernote::edam::NoteMetadata& NoteMetaData);
    // A copy of every field, the connection and AccountName included.
    TEvernoteItem(const TEvernoteItem& AEvernoteItem) = default;
    TEvernoteItem& operator=(const TEvernoteItem&) = delete;

    const std::shared_ptr<TEvernoteFinder>& Parent() const { return FParentEvernoteFinder; }
    const QString& Guid() const { return FGuid; }
    const QString& Title() const { return FTitle; }
    // Created time as a local date-time in whole seconds, as the metadata gave it.
    TDateTime CreateTime() const { return FCreateTime; }
    // Sends the note back with this created time (local); the item keeps the time it was made with. Raises
    // ETemprilError when the note cannot be fetched, and what updateNote raises.
    void SetCreateTime(TDateTime value);
    TDateTime UpdateTime() const { return FUpdateTime; }
    std::int64_t ContentLength() const { return FContentLength; }
    const QString& NotebookName() const { return FNotebookName; }
    // The tags' names in the metadata's order, one blank between them.
    const QString& TagNames() const { return FTagNames; }
    const QString& AccountName() const { return FAccountName; }
    void SetAccountName(const QString& value) { FAccountName = value; }
    std::int32_t UpdateSequenceNum() const { return FUpdateSequenceNum; }
    // Mind the names: the MIME type of the note's largest resource...
    const QString& LargestResourceSize() const { return FLargestResourceSize; }
    // ...and its size in bytes.
    std::int64_t LargestResourceMime() const { return FLargestResourceMime; }

    // evernote:///view/<user id>/<shard>/<guid>/<guid>/
    QString AppLink() const;
    // <base URL>shard/<shard>/nl/<user id>/<guid>/
    QString WebLink() const;

    // The whole note as the service sends it with these flags; null on any failure, which is not reported.
    INote NoteData(bool withContent, bool withResourcesData, bool withResourcesRecognition,
                   bool withResourcesAlternateData) const;
    // Writes the first Size bytes of the block's body to the stream from position 0 (never more than the
    // body holds, nothing for a negative size). The stream is not truncated.
    static void NoteDataResourceStream(const evernote::edam::Data& AByteArray, QIODevice& AStream);
    // The bytes that NoteDataResourceStream writes, without a copy: valid while the block is.
    static QByteArray ResourceBytes(const evernote::edam::Data& AByteArray);

    // Exports the note with its attachments into a folder of its own under ADirectory and returns the page's
    // path; skipped when that folder holds the export of this very update. ABaseHtml is the page template
    // with %TITLE% and %BODY%; empty for the built-in one. Raises ETemprilError when the note cannot be
    // fetched, when the folder cannot hold the export (or is another user's, or others may write in it) or
    // any of its files cannot be written, and EIniFileError when the info file cannot be read or written.
    QString SaveHtml(const QString& ADirectory, const QString& ABaseHtml);

private:
    QString FillLink(QString linkTemplate) const;

    std::shared_ptr<TEvernoteFinder> FParentEvernoteFinder;
    QString FGuid;
    QString FTitle;
    TDateTime FCreateTime = 0;
    TDateTime FUpdateTime = 0;
    std::int64_t FContentLength = 0;
    QString FNotebookName;
    QString FTagNames;
    QString FAccountName;
    std::int32_t FUpdateSequenceNum = 0;
    QString FLargestResourceSize;
    std::int64_t FLargestResourceMime = 0;
};
