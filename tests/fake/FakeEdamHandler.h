#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <NoteStore.h>
#include <UserStore.h>

#include "FakeNoteSearch.h"

// What the fake note service knows: users, their tokens and notes, and the last note sent back to it.
struct FakeServiceData
{
    struct TokenEntry
    {
        std::int32_t UserId = 0;
        bool Expired = false;
    };
    struct NoteEntry
    {
        std::int32_t UserId = 0;
        evernote::edam::Note Note;
    };

    std::mutex Mutex;
    std::map<std::int32_t, evernote::edam::User> Users;
    std::map<std::string, TokenEntry> Tokens;
    std::map<std::string, NoteEntry> Notes; // by GUID
    std::int64_t Uploaded = 0;
    std::optional<evernote::edam::Note> LastUpdatedNote;
    FakeSearchData Search;
};

// The note-store and user-store calls of the fake service, answered from FakeServiceData: an unknown token
// raises EDAMUserException INVALID_AUTH, an expired one AUTH_EXPIRED; a note of another user or an unknown
// GUID raises EDAMNotFoundException.
class FakeEdamHandler : public evernote::edam::NoteStoreIf, public evernote::edam::UserStoreIf
{
public:
    explicit FakeEdamHandler(FakeServiceData& data) : FData(data) {}

    void getSyncState(evernote::edam::SyncState& result, const std::string& token) override;
    void getNote(evernote::edam::Note& result, const std::string& token, const evernote::edam::Guid& guid,
                 bool withContent, bool withResourcesData, bool withResourcesRecognition,
                 bool withResourcesAlternateData) override;
    void updateNote(evernote::edam::Note& result, const std::string& token, const evernote::edam::Note& note) override;
    void findNotesMetadata(evernote::edam::NotesMetadataList& result, const std::string& token,
                           const evernote::edam::NoteFilter& filter, std::int32_t offset, std::int32_t maxNotes,
                           const evernote::edam::NotesMetadataResultSpec& resultSpec) override;
    void listNotebooks(std::vector<evernote::edam::Notebook>& result, const std::string& token) override;
    void listTags(std::vector<evernote::edam::Tag>& result, const std::string& token) override;
    void getUser(evernote::edam::User& result, const std::string& token) override;

private:
    // The user id of a valid token; raises the service's exception otherwise. Called with the mutex held.
    std::int32_t CheckToken(const std::string& token) const;
    FakeServiceData::NoteEntry& FindNote(std::int32_t userId, const std::string& guid);

    FakeServiceData& FData;
};
