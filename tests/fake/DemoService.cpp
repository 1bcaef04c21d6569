/*
 * Runs the demo service until the process is killed. It seeds the demo data, starts serving over
 * TLS and prints the connection details as key=value lines ending with "ready". It then polls the
 * recorded requests every 200 ms and, each time more "updateNote" calls have arrived, prints the
 * last updated note's title and its times in local time on stderr.
 */
#include "DemoData.h"

#include <ctime>
#include <iostream>
#include <thread>

#include "FakeNoteService.h"

namespace
{
std::string LocalTime(std::int64_t ms)
{
    // Milliseconds are truncated to whole seconds, so 1999 ms prints as second 1.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}
} // namespace

namespace DemoData
{
void Serve(FakeNoteService& service, const FakeTls::Paths& tls)
{
    const Seeded seeded = Seed(service);
    service.StartTls(tls);
    std::cout << "url=" << service.NoteStoreUrl() << "\nproxy=" << service.ProxyUrl() << "\nca=" << tls.CaFile
              << "\ntoken=" << seeded.Token << "\nuserId=" << seeded.UserId << "\nusername=" << seeded.Username
              << "\nshard=" << seeded.Shard << "\nnotes=" << Joined(seeded.NoteGuids) << "\ntitle=" << seeded.FirstTitle
              << "\nready" << std::endl;
    // The number of updateNote requests seen so far. The loop counts every recorded request again
    // on each pass, so this value is a running total.
    std::size_t reported = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::size_t updates = 0;
        for (const FakeHttpRequest& request : service.Requests())
            updates += request.Body.find("updateNote") != std::string::npos ? 1 : 0;
        if (updates == reported)
            continue;
        reported = updates;
        // If several saves arrive within one 200 ms pass, only the last updated note is printed. A
        // note with an empty title is shown by its guid.
        if (const auto note = service.LastUpdatedNote())
            std::cerr << "Note service: saved \"" << (note->title.empty() ? note->guid : note->title) << "\": created "
                      << LocalTime(note->created) << ", updated " << LocalTime(note->updated) << std::endl;
    }
}
} // namespace DemoData
