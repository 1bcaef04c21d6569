#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <NoteStore.h>

// The search side of the fake note service: each user's notebooks and tags, and what the last
// findNotesMetadata call asked for.
struct FakeSearchData
{
    struct Call
    {
        evernote::edam::NoteFilter Filter;
        std::int32_t Offset = 0;
        std::int32_t MaxNotes = 0;
        evernote::edam::NotesMetadataResultSpec Spec;
    };

    std::map<std::int32_t, std::vector<evernote::edam::Notebook>> Notebooks; // by user id, in list order
    std::map<std::int32_t, std::vector<evernote::edam::Tag>> Tags;
    std::vector<Call> Searches; // every findNotesMetadata call, in order
};

// A note as the fake search sees it.
struct FakeSearchNote
{
    std::int32_t UserId = 0;
    const evernote::edam::Note* Note = nullptr;
};

// One page of the user's notes that match the filter: every word of the filter (split at blanks) in the title
// or the content without regard to case, the notebook when one is given, every tag given; in the order of
// the notes' GUIDs. Only the fields that the result spec asks for are filled.
void FakeFindNotesMetadata(const std::vector<FakeSearchNote>& notes, std::int32_t userId,
                           const evernote::edam::NoteFilter& filter, std::int32_t offset, std::int32_t maxNotes,
                           const evernote::edam::NotesMetadataResultSpec& spec,
                           evernote::edam::NotesMetadataList& result);
