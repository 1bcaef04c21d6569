// The note search of a connection: one page of note metadata per call, directly or on a search thread.
#include "EvernoteFinder.h"

#include "EvernoteFindNoteThread.h"
#include "StringRoutines.h"

namespace
{
// The orders the service knows; any other number asks for the order of last update.
std::int32_t SortOrderNumber(std::uint8_t order)
{
    // Example: 3 stays 3; 0 or 6 gives 2. FSortOrder starts at 2.
    return order >= 1 && order <= 5 ? order : 2;
}

evernote::edam::NotesMetadataResultSpec SearchResultSpec()
{
    // Only title, length, times, update number, notebook and tag GUIDs are asked for; the largest
    // resource's MIME and size are not requested.
    evernote::edam::NotesMetadataResultSpec spec;
    spec.__set_includeTitle(true);
    spec.__set_includeContentLength(true);
    spec.__set_includeCreated(true);
    spec.__set_includeUpdated(true);
    spec.__set_includeUpdateSequenceNum(true);
    spec.__set_includeNotebookGuid(true);
    spec.__set_includeTagGuids(true);
    spec.__set_includeAttributes(false);
    spec.__set_includeLargestResourceMime(false);
    spec.__set_includeLargestResourceSize(false);
    return spec;
}
} // namespace

INotesMetadataList TEvernoteFinder::FindNote(const QString& AWords, const QString& ANotebookGUID,
                                             const TStringList* ATagGUIDList, std::int32_t AMaxCount,
                                             std::int32_t AOffset)
{
    // No call is made for a disconnected account or blank words, so callers must check the page
    // for null.
    if (!Enable() || IsEmptyString(AWords, true)) {
        return nullptr;
    }
    evernote::edam::NoteFilter filter;
    filter.__set_words(AWords.toStdString());
    // Newest first unless Sorted is on; order and direction are sent only then.
    filter.__set_ascending(false);
    filter.__set_includeAllReadableNotebooks(true);
    filter.__set_notebookGuid(ANotebookGUID.toStdString());
    if (ATagGUIDList && ATagGUIDList->Count() > 0) {
        std::vector<std::string> tags;
        // Each line goes out unchanged as one tag GUID.
        for (const QString& line : ATagGUIDList->Lines()) {
            tags.push_back(line.toStdString());
        }
        filter.__set_tagGuids(tags);
    }
    if (FSorted) {
        filter.__set_order(SortOrderNumber(FSortOrder));
        filter.__set_ascending(FSortAsc);
    }
    auto page = std::make_shared<evernote::edam::NotesMetadataList>();
    IFNoteStore()->findNotesMetadata(*page, FToken.toStdString(), filter, AOffset, AMaxCount, SearchResultSpec());
    return page;
}

std::unique_ptr<TEvernoteFindNoteThread>
TEvernoteFinder::FindNoteThread(std::uint32_t AGlobalIndex, const QString& AWords, const QString& ANotebookGUID,
                                const TStringList& ATagGUIDList, std::int32_t AMaxCount, std::int32_t AOffset)
{
    // shared_from_this raises std::bad_weak_ptr when no shared pointer owns this connection.
    return std::make_unique<TEvernoteFindNoteThread>(shared_from_this(), AGlobalIndex, AWords, ANotebookGUID,
                                                     ATagGUIDList, AMaxCount, AOffset);
}

std::unique_ptr<TEvernoteFindNoteThread>
TEvernoteFinder::FindNoteThreadNext(const TEvernoteFindNoteThread& EvernoteFindNoteThread, std::int32_t AMaxCount)
{
    const TEvernoteFindNoteThread& done = EvernoteFindNoteThread;
    // Example: a page at offset 100 that found 50 gives the next offset 150. Words, notebook, tags
    // and global index carry over; only the page size may change.
    auto next = FindNoteThread(done.GlobalIndex(), done.Words(), done.NotebookGuid(), done.TagGUIDList(), AMaxCount,
                               done.Offset() + done.FindCount());
    // A fresh thread's FNextCount is 0, so the next page starts from the chain's total so far.
    next->FNextCount += done.TotalCount();
    // Every page of the chain reports to the same handler.
    next->SetOnTerminate(done.OnTerminate());
    return next;
}
