#pragma once

#include <cstdint>
#include <string>

#include <Types_types.h>

class FakeNoteService;

// Sample users, notes and tokens for the fake note service.
namespace FakeData
{
// A token text of the service's shape: ":"-separated items, "C" and "E" the creation and expiry moments as
// hexadecimal milliseconds since 1970.
std::string Token(std::int32_t userId, std::int64_t createdMs, std::int64_t expiresMs);
// A user with every field that the client reads filled (shard "s1").
evernote::edam::User User(std::int32_t id, const std::string& username);
// A note with content, attributes, tags and resourceCount resources, each carrying data, recognition and
// alternate data; most optional fields are set so that a round trip that drops one shows.
evernote::edam::Note Note(const std::string& guid, int resourceCount);

// What Seed puts into a service.
struct Seeded
{
    std::int32_t UserId;
    std::string Username;
    std::string Token;        // valid for a year from now
    std::string ExpiredToken; // known to the service as expired
    std::string NoteGuid;     // a note of that user with three resources
};
// Adds one user with a valid and an expired token and one note.
Seeded Seed(FakeNoteService& service);
} // namespace FakeData
