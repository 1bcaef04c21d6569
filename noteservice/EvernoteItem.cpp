/*
 * Builds a note item from search metadata. Notebook and tag GUIDs are turned into names through
 * the owning connection's lists. Links are made by filling placeholders in a template with the
 * connection's user id, shard id and the note's GUID. NoteData, SetCreateTime and the resource
 * helpers use the same connection to fetch and update the note.
 */
#include "EvernoteItem.h"

#include <QIODevice>

#include <algorithm>

#include "EdamTime.h"
#include "Errors.h"
#include "EvernoteFinder.h"
#include "StringRoutines.h"

namespace
{
QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString TagNamesOf(const TEvernoteFinder& finder, const evernote::edam::NoteMetadata& metadata)
{
    QString names;
    for (const std::string& guid : metadata.tagGuids) {
        // Each name is followed by one blank, and the last is trimmed off: tags a and b give "a
        // b". A GUID missing from the tag list adds an empty name.
        names += finder.Guid2TagName(FromUtf8(guid)) + QLatin1Char(' ');
    }
    return TrimText(names);
}
} // namespace

// Names are looked up once here; a later refill of the connection's lists leaves them unchanged.
TEvernoteItem::TEvernoteItem(std::shared_ptr<TEvernoteFinder> ParentEvernoteFinder,
                             const evernote::edam::NoteMetadata& NoteMetaData)
    : FParentEvernoteFinder(std::move(ParentEvernoteFinder)), FGuid(FromUtf8(NoteMetaData.guid)),
      FTitle(FromUtf8(NoteMetaData.title)), FCreateTime(EdamTimeToLocalDateTime(NoteMetaData.created)),
      FUpdateTime(EdamTimeToLocalDateTime(NoteMetaData.updated)), FContentLength(NoteMetaData.contentLength),
      FNotebookName(FParentEvernoteFinder->Guid2NotebookName(FromUtf8(NoteMetaData.notebookGuid))),
      FUpdateSequenceNum(NoteMetaData.updateSequenceNum),
      FLargestResourceSize(FromUtf8(NoteMetaData.largestResourceMime)),
      FLargestResourceMime(NoteMetaData.largestResourceSize)
{
    if (NoteMetaData.__isset.tagGuids) {
        FTagNames = TagNamesOf(*FParentEvernoteFinder, NoteMetaData);
    }
}

QString TEvernoteItem::FillLink(QString linkTemplate) const
{
    const TEvernoteFinder& finder = *FParentEvernoteFinder;
    // A disconnected connection still yields a link, with user id 0 and an empty shard id.
    linkTemplate = StrReplace(linkTemplate, QStringLiteral("%userid%"), QString::number(finder.UserId()), true, true);
    linkTemplate = StrReplace(linkTemplate, QStringLiteral("%shardid%"), finder.ShardId(), true, true);
    return StrReplace(linkTemplate, QStringLiteral("%guid%"), FGuid, true, true);
}

QString TEvernoteItem::AppLink() const
{
    // Both %guid% places get the note's GUID.
    return FillLink(QStringLiteral("evernote:///view/%userid%/%shardid%/%guid%/%guid%/"));
}

QString TEvernoteItem::WebLink() const
{
    // BaseUrl ends in "/", which the template relies on before "shard/".
    const QString link = StrReplace(QStringLiteral("%baseurl%shard/%shardid%/nl/%userid%/%guid%/"),
                                    QStringLiteral("%baseurl%"), FParentEvernoteFinder->BaseUrl(), true, true);
    return FillLink(link);
}

INote TEvernoteItem::NoteData(bool withContent, bool withResourcesData, bool withResourcesRecognition,
                              bool withResourcesAlternateData) const
{
    try {
        return FParentEvernoteFinder->GetNote(FGuid, withContent, withResourcesData, withResourcesRecognition,
                                              withResourcesAlternateData);
    } catch (...) {
        // The item's callers take a missing note as the only failure; the reason is not kept.
        return nullptr;
    }
}

QByteArray TEvernoteItem::ResourceBytes(const evernote::edam::Data& AByteArray)
{
    // Example: Size 100 with a 60-byte body gives 60 bytes; Size -5 gives none.
    const auto size = std::clamp<qsizetype>(AByteArray.size, 0, static_cast<qsizetype>(AByteArray.body.size()));
    return QByteArray::fromRawData(AByteArray.body.data(), size);
}

void TEvernoteItem::NoteDataResourceStream(const evernote::edam::Data& AByteArray, QIODevice& AStream)
{
    const QByteArray bytes = ResourceBytes(AByteArray);
    // seek fails on a sequential device, and a short write counts as a failure too.
    if (!AStream.seek(0) || AStream.write(bytes) != bytes.size()) {
        throw ETemprilError(QStringLiteral("Cannot write the attachment's data: ") + AStream.errorString());
    }
}

void TEvernoteItem::SetCreateTime(TDateTime value)
{
    // Fetched without content or resource data, since only the created field changes.
    const INote note = NoteData(false, false, false, false);
    if (!note) {
        throw ETemprilError(QStringLiteral("The note could not be fetched."));
    }
    // EDAM times are milliseconds, hence the factor 1000.
    note->__set_created(LocalDateTimeToUnix(value) * 1000);
    evernote::edam::Note sent;
    FParentEvernoteFinder->IFNoteStore()->updateNote(sent, FParentEvernoteFinder->IFToken().toStdString(), *note);
}
