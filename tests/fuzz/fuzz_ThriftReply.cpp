// The note service's replies as the client reads them: the fuzzer's bytes after the first are one reply,
// read through the client's protocol with its limits (reply size, strings, containers); the first byte picks
// which call's reply they are taken for. Every reply the tool reads is among them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <thrift/Thrift.h>

#include "CurlHttpTransport.h"
#include "NoteStore.h"
#include "UserStore.h"

namespace
{
using apache::thrift::protocol::TProtocol;
using evernote::edam::NoteStoreClient;
using evernote::edam::UserStoreClient;

void ReadReply(std::uint8_t call, const std::shared_ptr<TProtocol>& protocol)
{
    NoteStoreClient notes(protocol);
    switch (call % 8) {
    case 0: {
        evernote::edam::Note note;
        notes.recv_getNote(note);
        break;
    }
    case 1: {
        evernote::edam::Note note;
        notes.recv_updateNote(note);
        break;
    }
    case 2: {
        evernote::edam::SyncState state;
        notes.recv_getSyncState(state);
        break;
    }
    case 3: {
        std::vector<evernote::edam::Notebook> notebooks;
        notes.recv_listNotebooks(notebooks);
        break;
    }
    case 4: {
        std::vector<evernote::edam::Tag> tags;
        notes.recv_listTags(tags);
        break;
    }
    case 5: {
        evernote::edam::NotesMetadataList found;
        notes.recv_findNotesMetadata(found);
        break;
    }
    default: {
        evernote::edam::User user;
        UserStoreClient(protocol).recv_getUser(user);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size - 1 > TMemoryReplyBase::MaxReplyBytes) {
        return 0;
    }
    // The reply as the transport hands it over: whole in memory, read with the same accounting and limits.
    auto reply = std::make_shared<TMemoryReply>(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        ReadReply(data[0], MakeEdamProtocol(reply));
    } catch (const apache::thrift::TException&) {
        // Refused or unreadable replies end the call with an error; only crashes and sanitizer findings count.
    }
    return 0;
}
