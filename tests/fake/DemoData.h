#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FakeTls.h"

class FakeNoteService;

// Sample notes for trying Tempril without an account (scripts/demo.sh, the README's picture): scans and
// photos uploaded long after they were taken, whose attachments' recognition data holds the dates and times
// of the day they show, in Japanese and in numeric forms.
namespace DemoData
{
struct Seeded
{
    std::int32_t UserId;
    std::string Username;
    std::string Shard;
    std::string Token; // valid for a year from now
    std::vector<std::string> NoteGuids;
    std::string FirstTitle; // the title of the first note
};
// Adds the demo user, its token and its notes.
Seeded Seed(FakeNoteService& service);
} // namespace DemoData

namespace DemoData
{
// Seeds the service with the demo data, starts it over HTTPS and prints key=value lines: url, proxy, ca,
// token, userId, username, shard, notes (the note GUIDs joined by ","), title (the first one's), then "ready".
// Afterwards reports every note that the service saves on stderr, until the process is killed.
[[noreturn]] void Serve(FakeNoteService& service, const FakeTls::Paths& tls);
} // namespace DemoData
