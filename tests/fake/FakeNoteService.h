#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "FakeEdamHandler.h"
#include "FakeHttpServer.h"
#include "FakeTls.h"

// How the fake service misbehaves, for every request while set.
enum class FakeFailure
{
    None,
    Http500,          // answers "500 Internal Server Error"
    Garbage,          // answers 200 with the bytes given to SetGarbage (by default no Thrift message at all)
    TruncatedMessage, // answers 200 with the first half of the Thrift reply (correct HTTP length)
    TruncatedBody,    // announces the whole reply, sends half of it and drops the connection
};

// How the fake service encodes its replies.
enum class FakeCompression
{
    None,
    Deflate, // zlib stream, as HTTP's "deflate"
    Gzip,
};

// A fake note service for tests: the note store (any path) and the user store ("/edam/user") over HTTP or
// HTTPS on 127.0.0.1, built from the same generated code as the client. Started and stopped inside a test;
// the destructor stops it. It also serves as proxy (plain requests with a whole URL as target, CONNECT for
// HTTPS), so that clients may use a host name without a port, such as FakeTls::ServiceHost.
class FakeNoteService
{
public:
    FakeNoteService();
    ~FakeNoteService();
    FakeNoteService(const FakeNoteService&) = delete;
    FakeNoteService& operator=(const FakeNoteService&) = delete;

    // Starts serving plain HTTP; returns Url().
    std::string Start();
    // Starts serving HTTPS with the given certificate (see FakeTls); returns Url().
    std::string StartTls(const FakeTls::Paths& tls);
    void Stop();

    int Port() const { return FServer.Port(); }
    // "http://127.0.0.1:<port>/" or "https://127.0.0.1:<port>/".
    std::string Url() const;
    // A note-store URL on the service: Url() + "shard/s1/notestore".
    std::string NoteStoreUrl() const;
    // The address to put in http_proxy / https_proxy: "http://127.0.0.1:<port>".
    std::string ProxyUrl() const;

    void AddUser(const evernote::edam::User& user);
    void AddToken(const std::string& token, std::int32_t userId, bool expired = false);
    void AddNote(std::int32_t userId, const evernote::edam::Note& note);
    void SetUploaded(std::int64_t bytes);

    // The search side: each user's notebooks and tags in list order, and every search asked so far.
    void AddNotebook(std::int32_t userId, const evernote::edam::Notebook& notebook);
    void AddTag(std::int32_t userId, const evernote::edam::Tag& tag);
    std::vector<FakeSearchData::Call> Searches() const;

    // Waits this long before answering each request (ended early by Stop).
    void SetDelay(std::chrono::milliseconds delay) { FDelayMs = delay.count(); }
    // Sends the body of each reply one byte at a time, this far apart; zero sends it at once.
    void SetTrickle(std::chrono::milliseconds interval) { FTrickleMs = interval.count(); }
    void SetFailure(FakeFailure failure) { FFailure = failure; }
    // From Hold on, every request waits before it is answered, until Release (or Stop); for tests that need a
    // connection to stay under way while they look at it.
    void Hold();
    void Release();
    void SetGarbage(std::string bytes);
    // The same with bytes already packed as gzip, sent as they are as a gzip reply: a reply that unpacks to
    // hundreds of megabytes need not be held unpacked.
    void SetPackedGarbage(std::string gzipBytes);
    void SetCompression(FakeCompression compression) { FCompression = compression; }

    // The last note that updateNote received, as received.
    std::optional<evernote::edam::Note> LastUpdatedNote() const;
    // Every request so far, in order of arrival (bodies included).
    std::vector<FakeHttpRequest> Requests() const;

private:
    FakeHttpReply Handle(const FakeHttpRequest& request);
    std::string Process(const FakeHttpRequest& request);
    FakeHttpReply Misbehave(std::string reply) const;
    void Compress(FakeHttpReply& reply) const;

    mutable FakeServiceData FData;
    std::shared_ptr<FakeEdamHandler> FHandler;
    std::mutex FHoldMutex;
    std::condition_variable FReleased;
    bool FHeld = false;
    std::atomic<std::int64_t> FDelayMs{0};
    std::atomic<std::int64_t> FTrickleMs{0};
    std::atomic<FakeFailure> FFailure{FakeFailure::None};
    std::atomic<FakeCompression> FCompression{FakeCompression::None};
    mutable std::mutex FRequestsMutex;
    std::string FGarbage = "this is not a thrift reply";
    std::string FGarbageEncoding;
    std::vector<FakeHttpRequest> FRequests;
    FakeHttpServer FServer;
};
