/*
 * Filters, orders and pages notes for the fake findNotesMetadata. Matches decides each note with
 * HasWords and the notebook and tag checks, and MetadataOf copies only the fields that the result
 * spec asks for.
 */
#include "FakeNoteSearch.h"

#include <algorithm>
#include <cctype>
#include <sstream>

using namespace evernote::edam;

namespace
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool HasWords(const Note& note, const std::string& words)
{
    // Matching is by substring, so the word "cat" also finds "concatenate"; the newline keeps a
    // word from spanning title and content.
    const std::string haystack = Lower(note.title + "\n" + note.content);
    std::istringstream stream(Lower(words));
    std::string word;
    // Words are split at any whitespace; a filter with no words matches every note.
    while (stream >> word) {
        if (haystack.find(word) == std::string::npos) {
            return false;
        }
    }
    return true;
}

bool Matches(const Note& note, const NoteFilter& filter)
{
    if (!HasWords(note, filter.words)) {
        return false;
    }
    // An unset or empty notebook GUID does not filter.
    if (filter.__isset.notebookGuid && !filter.notebookGuid.empty() && filter.notebookGuid != note.notebookGuid) {
        return false;
    }
    // Every tag of the filter must be on the note; an empty tag list lets every note pass.
    return std::all_of(filter.tagGuids.begin(), filter.tagGuids.end(), [&](const std::string& tag) {
        return std::find(note.tagGuids.begin(), note.tagGuids.end(), tag) != note.tagGuids.end();
    });
}

NoteMetadata MetadataOf(const Note& note, const NotesMetadataResultSpec& spec)
{
    NoteMetadata metadata;
    // The GUID is always set; every other field is set only when the spec asks for it.
    metadata.guid = note.guid;
    if (spec.includeTitle) {
        metadata.__set_title(note.title);
    }
    if (spec.includeContentLength) {
        metadata.__set_contentLength(note.contentLength);
    }
    if (spec.includeCreated) {
        metadata.__set_created(note.created);
    }
    if (spec.includeUpdated) {
        metadata.__set_updated(note.updated);
    }
    if (spec.includeUpdateSequenceNum) {
        metadata.__set_updateSequenceNum(note.updateSequenceNum);
    }
    if (spec.includeNotebookGuid) {
        metadata.__set_notebookGuid(note.notebookGuid);
    }
    // The note must also have its tag GUIDs set, so a note without them yields metadata without
    // them.
    if (spec.includeTagGuids && note.__isset.tagGuids) {
        metadata.__set_tagGuids(note.tagGuids);
    }
    return metadata;
}
} // namespace

void FakeFindNotesMetadata(const std::vector<FakeSearchNote>& notes, std::int32_t userId, const NoteFilter& filter,
                           std::int32_t offset, std::int32_t maxNotes, const NotesMetadataResultSpec& spec,
                           NotesMetadataList& result)
{
    std::vector<const Note*> found;
    for (const FakeSearchNote& entry : notes) {
        if (entry.UserId == userId && Matches(*entry.Note, filter)) {
            found.push_back(entry.Note);
        }
    }
    result.startIndex = offset;
    // totalNotes counts every match, before paging.
    result.totalNotes = static_cast<std::int32_t>(found.size());
    // Offset and maxNotes are clamped: e.g. 5 matches, offset 3 and maxNotes 10 give first 3 and
    // last min(13, 5) = 5, so notes 3 and 4. A negative offset starts at 0 and a negative maxNotes
    // gives none, while startIndex still echoes the offset as given.
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), found.size());
    const auto last = std::min<std::size_t>(first + static_cast<std::size_t>(std::max(maxNotes, 0)), found.size());
    for (std::size_t i = first; i < last; ++i) {
        // Appends to result.notes; notes already there are kept.
        result.notes.push_back(MetadataOf(*found[i], spec));
    }
}
