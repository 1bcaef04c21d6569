/*
 * Answers the note-store and user-store calls of the fake service from a shared FakeServiceData.
 * Each call holds the data's mutex for its whole length and turns the token into a user id with
 * CheckToken, which throws the service's exceptions. It then reads or changes the maps. getNote
 * and updateNote find notes through FindNote and trim their copies with ApplyFlags, so the stored
 * notes keep their content and resource bodies.
 */
#include "FakeEdamHandler.h"

#include <chrono>

using namespace evernote::edam;

namespace
{
std::int64_t NowMilliseconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// Touches only the bytes and their isset flag; every other field of data is left as it is.
void StripData(Data& data, bool keepBody)
{
    if (!keepBody) {
        data.body.clear();
        data.__isset.body = false;
    }
}

// What getNote leaves out when a flag asks not to send it.
void ApplyFlags(Note& note, bool withContent, bool withData, bool withRecognition, bool withAlternate)
{
    if (!withContent) {
        note.content.clear();
        note.__isset.content = false;
    }
    // Each part of each resource is trimmed by its own flag; a note without resources is affected
    // only through its content.
    for (Resource& resource : note.resources) {
        StripData(resource.data, withData);
        StripData(resource.recognition, withRecognition);
        StripData(resource.alternateData, withAlternate);
    }
}
} // namespace

std::int32_t FakeEdamHandler::CheckToken(const std::string& token) const
{
    const auto found = FData.Tokens.find(token);
    if (found == FData.Tokens.end() || found->second.Expired) {
        EDAMUserException error;
        // One lookup decides the code: a missing token gives INVALID_AUTH, a present but expired
        // one AUTH_EXPIRED.
        error.errorCode = found == FData.Tokens.end() ? EDAMErrorCode::INVALID_AUTH : EDAMErrorCode::AUTH_EXPIRED;
        error.__set_parameter("authenticationToken");
        throw error;
    }
    return found->second.UserId;
}

FakeServiceData::NoteEntry& FakeEdamHandler::FindNote(std::int32_t userId, const std::string& guid)
{
    const auto found = FData.Notes.find(guid);
    // A note that exists but belongs to another user is reported exactly like an unknown GUID, so
    // a caller cannot tell the two apart.
    if (found == FData.Notes.end() || found->second.UserId != userId) {
        EDAMNotFoundException error;
        error.__set_identifier("Note.guid");
        error.__set_key(guid);
        throw error;
    }
    return found->second;
}

void FakeEdamHandler::getSyncState(SyncState& result, const std::string& token)
{
    std::lock_guard lock(FData.Mutex);
    CheckToken(token);
    result.currentTime = NowMilliseconds();
    result.fullSyncBefore = 0;
    // The update count is the number of stored notes, so AddNote with a new GUID raises it by one
    // and updateNote leaves it as it is.
    result.updateCount = static_cast<std::int32_t>(FData.Notes.size());
    result.__set_uploaded(FData.Uploaded);
}

void FakeEdamHandler::getNote(Note& result, const std::string& token, const Guid& guid, bool withContent,
                              bool withResourcesData, bool withResourcesRecognition, bool withResourcesAlternateData)
{
    std::lock_guard lock(FData.Mutex);
    // The stored note is copied into result, so the trimming below never changes FData.Notes.
    result = FindNote(CheckToken(token), guid).Note;
    ApplyFlags(result, withContent, withResourcesData, withResourcesRecognition, withResourcesAlternateData);
}

void FakeEdamHandler::updateNote(Note& result, const std::string& token, const Note& note)
{
    std::lock_guard lock(FData.Mutex);
    FakeServiceData::NoteEntry& entry = FindNote(CheckToken(token), note.guid);
    // The note as the client sent it is kept whole for tests, but the stored note takes only its
    // created and updated times; title, content and the rest stay as stored.
    FData.LastUpdatedNote = note;
    entry.Note.__set_created(note.created);
    entry.Note.__set_updated(note.updated);
    // Each update raises the stored sequence number by one, e.g. 7 becomes 8, whatever number the
    // client sent.
    entry.Note.__set_updateSequenceNum(entry.Note.updateSequenceNum + 1);
    result = entry.Note;
    // With every flag false, the returned note never carries content or resource bodies.
    ApplyFlags(result, false, false, false, false);
}

void FakeEdamHandler::findNotesMetadata(NotesMetadataList& result, const std::string& token, const NoteFilter& filter,
                                        std::int32_t offset, std::int32_t maxNotes,
                                        const NotesMetadataResultSpec& resultSpec)
{
    std::lock_guard lock(FData.Mutex);
    const std::int32_t userId = CheckToken(token);
    FData.Search.Searches.push_back({filter, offset, maxNotes, resultSpec});
    std::vector<FakeSearchNote> notes;
    // The map iterates in GUID order, so the search sees notes in that order; the pointers point
    // into FData.Notes and stay valid only while the lock is held, which lasts through the search.
    for (const auto& [guid, entry] : FData.Notes) {
        notes.push_back({entry.UserId, &entry.Note});
    }
    FakeFindNotesMetadata(notes, userId, filter, offset, maxNotes, resultSpec, result);
}

void FakeEdamHandler::listNotebooks(std::vector<Notebook>& result, const std::string& token)
{
    std::lock_guard lock(FData.Mutex);
    // operator[] yields an empty list for a user with no entry, and adds that empty entry to the
    // map.
    result = FData.Search.Notebooks[CheckToken(token)];
}

void FakeEdamHandler::listTags(std::vector<Tag>& result, const std::string& token)
{
    std::lock_guard lock(FData.Mutex);
    result = FData.Search.Tags[CheckToken(token)];
}

void FakeEdamHandler::getUser(User& result, const std::string& token)
{
    std::lock_guard lock(FData.Mutex);
    // at throws std::out_of_range when a valid token names a user that was never added.
    result = FData.Users.at(CheckToken(token));
}
