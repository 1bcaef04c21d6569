// The search side of the fake note service's set-up.
#include "FakeNoteService.h"

// Appends under FData.Mutex, keeping the call order for each user; a notebook added twice appears
// twice.
void FakeNoteService::AddNotebook(std::int32_t userId, const evernote::edam::Notebook& notebook)
{
    std::lock_guard lock(FData.Mutex);
    FData.Search.Notebooks[userId].push_back(notebook);
}

void FakeNoteService::AddTag(std::int32_t userId, const evernote::edam::Tag& tag)
{
    std::lock_guard lock(FData.Mutex);
    FData.Search.Tags[userId].push_back(tag);
}

// Returns a copy made under the lock, so a test can read it while requests keep arriving.
std::vector<FakeSearchData::Call> FakeNoteService::Searches() const
{
    std::lock_guard lock(FData.Mutex);
    return FData.Search.Searches;
}
