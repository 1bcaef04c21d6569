// A getNote round trip of a note with 20 resources carrying recognition data, over loopback HTTP to the fake
// note service: through our transport and client, beside a bare libcurl POST of the same request bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <curl/curl.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "CurlHttpTransport.h"
#include "EdamInterfaces.h"
#include "FakeData.h"
#include "FakeNoteService.h"

namespace
{
// The guid under which the 20-resource note is added; both ways of sending the request ask for it.
const char* const NoteGuid = "bench-note-with-20-resources";

// Seeds the fake service and starts it once, before the first request of any benchmark.
struct BenchService
{
    BenchService()
    {
        // Seed comes first because the note is added under the seeded user's id.
        seeded = FakeData::Seed(service);
        service.AddNote(seeded.UserId, FakeData::Note(NoteGuid, 20));
        service.Start();
    }
    FakeNoteService service;
    FakeData::Seeded seeded;
};

BenchService& Service()
{
    // A function-local static, so the service is set up on first use and shared by both benchmarks
    // and GetNoteRequestBytes.
    static BenchService bench;
    return bench;
}

// Encodes the getNote call into memory without sending it, so the bare POST carries exactly the
// client's bytes. Its flags must stay the same as those in GetNoteThroughOurTransport.
std::string GetNoteRequestBytes()
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    evernote::edam::NoteStoreClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(buffer));
    client.send_getNote(Service().seeded.Token, NoteGuid, false, false, true, true);
    return buffer->getBufferAsString();
}

// A libcurl write callback: returning less than size * count would make libcurl fail the transfer.
size_t Append(char* data, size_t size, size_t count, void* reply)
{
    static_cast<std::string*>(reply)->append(data, size * count);
    return size * count;
}

void GetNoteThroughOurTransport(benchmark::State& state)
{
    // The transport and client are built outside the loop, so each iteration times the call alone.
    auto transport = std::make_shared<TCurlHttpTransport>(Service().service.NoteStoreUrl());
    evernote::edam::NoteStoreClient client(MakeEdamProtocol(transport));
    for (auto _ : state) {
        evernote::edam::Note note;
        client.getNote(note, Service().seeded.Token, NoteGuid, false, false, true, true);
        // A reply without all 20 resources marks the run as failed instead of timing a wrong
        // answer.
        if (note.resources.size() != 20) {
            state.SkipWithError("unexpected reply");
        }
        benchmark::DoNotOptimize(note);
    }
}

void GetNoteAsBareCurlPost(benchmark::State& state)
{
    const std::string url = Service().service.NoteStoreUrl();
    const std::string request = GetNoteRequestBytes();
    std::string reply;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-thrift");
    headers = curl_slist_append(headers, "Accept: application/x-thrift");
    // An empty Expect header stops libcurl from sending "Expect: 100-continue" and waiting for the
    // reply to it.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only this pointer, so request must outlive every perform; it lives until the
    // function returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    for (auto _ : state) {
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("POST failed");
        }
        benchmark::DoNotOptimize(reply);
    }
    // Reports the size of the last reply, for comparison with the decoded note.
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
} // namespace

BENCHMARK(GetNoteThroughOurTransport)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetNoteAsBareCurlPost)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Loopback must never go through a proxy of the machine.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // Runs before any benchmark creates a curl handle.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
