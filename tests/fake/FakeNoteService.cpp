/*
 * Puts the fake EDAM handler behind the fake HTTP server. Each request is recorded and may be held
 * or delayed. A POST body is then decoded as a Thrift binary message by the user-store or
 * note-store processor. The reply is spoiled according to the chosen failure, compressed and
 * possibly trickled. Tests seed data through the Add and Set methods, which lock the handler's
 * data, and read back the recorded requests and the last updated note.
 */
#include "FakeNoteService.h"

#include <stdexcept>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <zlib.h>

using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::transport::TMemoryBuffer;

FakeNoteService::FakeNoteService()
    : FHandler(std::make_shared<FakeEdamHandler>(FData)),
      FServer([this](const FakeHttpRequest& request) { return Handle(request); })
{
}

FakeNoteService::~FakeNoteService()
{
    Stop();
}

std::string FakeNoteService::Start()
{
    FServer.Start(std::nullopt);
    return Url();
}

std::string FakeNoteService::StartTls(const FakeTls::Paths& tls)
{
    FServer.Start(tls);
    return Url();
}

void FakeNoteService::Stop()
{
    // Released first, since a request waiting in Handle would keep its Serve thread alive and
    // FServer.Stop would wait for it forever.
    Release();
    FServer.Stop();
}

void FakeNoteService::Hold()
{
    std::lock_guard lock(FHoldMutex);
    FHeld = true;
}

void FakeNoteService::Release()
{
    {
        std::lock_guard lock(FHoldMutex);
        FHeld = false;
    }
    FReleased.notify_all();
}

std::string FakeNoteService::Url() const
{
    return std::string(FServer.IsTls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) + "/";
}

std::string FakeNoteService::NoteStoreUrl() const
{
    // Any path but /edam/user reaches the note-store processor, so this path is only a name given
    // to clients.
    return Url() + "shard/s1/notestore";
}

std::string FakeNoteService::ProxyUrl() const
{
    // Always http, because even a TLS server takes plain CONNECT requests and so works as a proxy.
    return "http://127.0.0.1:" + std::to_string(Port());
}

void FakeNoteService::AddUser(const evernote::edam::User& user)
{
    std::lock_guard lock(FData.Mutex);
    FData.Users[user.id] = user;
}

void FakeNoteService::AddToken(const std::string& token, std::int32_t userId, bool expired)
{
    std::lock_guard lock(FData.Mutex);
    FData.Tokens[token] = {userId, expired};
}

void FakeNoteService::AddNote(std::int32_t userId, const evernote::edam::Note& note)
{
    std::lock_guard lock(FData.Mutex);
    // A note with the same GUID replaces the earlier one, owner included.
    FData.Notes[note.guid] = {userId, note};
}

void FakeNoteService::SetUploaded(std::int64_t bytes)
{
    std::lock_guard lock(FData.Mutex);
    FData.Uploaded = bytes;
}

std::optional<evernote::edam::Note> FakeNoteService::LastUpdatedNote() const
{
    std::lock_guard lock(FData.Mutex);
    return FData.LastUpdatedNote;
}

void FakeNoteService::SetGarbage(std::string bytes)
{
    std::lock_guard lock(FRequestsMutex);
    FGarbage = std::move(bytes);
    // With the encoding cleared, Compress packs these bytes when compression is on.
    FGarbageEncoding.clear();
}

void FakeNoteService::SetPackedGarbage(std::string gzipBytes)
{
    std::lock_guard lock(FRequestsMutex);
    FGarbage = std::move(gzipBytes);
    // With the encoding set, Compress leaves these bytes alone and the client gets them labelled
    // gzip.
    FGarbageEncoding = "gzip";
}

std::vector<FakeHttpRequest> FakeNoteService::Requests() const
{
    std::lock_guard lock(FRequestsMutex);
    return FRequests;
}

FakeHttpReply FakeNoteService::Handle(const FakeHttpRequest& request)
{
    {
        std::lock_guard lock(FRequestsMutex);
        // Recorded before the hold, so a test can see a request that is still held.
        FRequests.push_back(request);
    }
    {
        std::unique_lock lock(FHoldMutex);
        // After Hold, every request waits here with its connection open until Release.
        FReleased.wait(lock, [this] { return !FHeld; });
    }
    if (const std::int64_t delay = FDelayMs; delay > 0) {
        FServer.SleepUnlessStopped(std::chrono::milliseconds(delay));
    }
    // A non-POST request is recorded, held and delayed like any other, but never reaches the
    // Thrift processors.
    if (request.Method != "POST") {
        return {405, {}, {}, std::string::npos};
    }
    // Process always runs first, so the handler's changes, such as an updated note, happen even
    // when the reply is then replaced by an error or garbage.
    FakeHttpReply reply = Misbehave(Process(request));
    Compress(reply);
    reply.Trickle = std::chrono::milliseconds(FTrickleMs.load());
    return reply;
}

std::string FakeNoteService::Process(const FakeHttpRequest& request)
{
    // COPY makes the buffer take its own copy of the body; the const_cast only meets the
    // constructor's signature.
    auto input = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(request.Body.data())),
                                                 static_cast<uint32_t>(request.Body.size()), TMemoryBuffer::COPY);
    auto output = std::make_shared<TMemoryBuffer>();
    auto inProtocol = std::make_shared<TBinaryProtocol>(input);
    auto outProtocol = std::make_shared<TBinaryProtocol>(output);
    if (request.Path == "/edam/user") {
        evernote::edam::UserStoreProcessor(FHandler).process(inProtocol, outProtocol, nullptr);
    } else {
        evernote::edam::NoteStoreProcessor(FHandler).process(inProtocol, outProtocol, nullptr);
    }
    return output->getBufferAsString();
}

FakeHttpReply FakeNoteService::Misbehave(std::string reply) const
{
    // E.g. a 101-byte reply gives half = 50.
    const std::size_t half = reply.size() / 2;
    switch (FFailure.load()) {
    case FakeFailure::Http500:
        return {500, "Internal error", {}, std::string::npos};
    case FakeFailure::Garbage: {
        std::lock_guard lock(FRequestsMutex);
        return {200, FGarbage, FGarbageEncoding, std::string::npos};
    }
    case FakeFailure::TruncatedMessage:
        // A complete HTTP reply whose body is only the first half of the Thrift message.
        return {200, reply.substr(0, half), {}, std::string::npos};
    case FakeFailure::TruncatedBody:
        // Announces the whole length but sends only the first half, then drops the connection.
        return {200, std::move(reply), {}, half};
    case FakeFailure::None:
        break;
    }
    return {200, std::move(reply), {}, std::string::npos};
}

void FakeNoteService::Compress(FakeHttpReply& reply) const
{
    const FakeCompression compression = FCompression;
    // A body packed already goes out as it is.
    if (compression == FakeCompression::None || reply.Status != 200 || !reply.ContentEncoding.empty()) {
        return;
    }
    z_stream stream{};
    // 15 + 16 asks zlib for a gzip wrapper; plain 15 gives the zlib wrapper sent as deflate.
    const int windowBits = compression == FakeCompression::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // deflateBound sizes the output so that one Z_FINISH call can hold the whole result.
    std::string packed(deflateBound(&stream, static_cast<uLong>(reply.Body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(reply.Body.data());
    stream.avail_in = static_cast<uInt>(reply.Body.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    // Trimmed to what was written, and deflateEnd runs, before the result is checked, so the
    // stream is released on both paths.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    reply.Body = std::move(packed);
    reply.ContentEncoding = compression == FakeCompression::Gzip ? "gzip" : "deflate";
}
