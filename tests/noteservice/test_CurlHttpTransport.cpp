#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>
#include <zlib.h>

#include "FakeData.h"
#include "FakeNoteService.h"
#include "LargestAllocation.h"
#include "NoteServiceTestSupport.h"
#include "ReplyBytes.h"

using apache::thrift::TException;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;

namespace
{
class CurlTransport : public testing::Test
{
protected:
    void SetUp() override { seeded = FakeData::Seed(service); }

    // One getNote call as the timestamp window makes it.
    evernote::edam::Note GetNote(NoteStoreOver& store)
    {
        evernote::edam::Note note;
        store.Client->getNote(note, seeded.Token, seeded.NoteGuid, false, false, true, true);
        return note;
    }

    FakeNoteService service;
    FakeData::Seeded seeded;
};

TEST_F(CurlTransport, PostsEachCallWithTheThriftHeadersOnOneKeptConnection)
{
    service.Start();
    NoteStoreOver store(service.NoteStoreUrl());
    const evernote::edam::Note first = GetNote(store);
    const evernote::edam::Note second = GetNote(store);

    ASSERT_EQ(first.resources.size(), 3u);
    EXPECT_FALSE(first.resources[0].recognition.body.empty());
    EXPECT_FALSE(first.resources[0].alternateData.body.empty());
    EXPECT_TRUE(first.resources[0].data.body.empty());
    EXPECT_EQ(second, first);

    const std::vector<FakeHttpRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const FakeHttpRequest& request : requests) {
        EXPECT_EQ(request.Method, "POST");
        EXPECT_EQ(request.Path, "/shard/s1/notestore");
        EXPECT_EQ(request.Headers.at("content-type"), "application/x-thrift");
        EXPECT_EQ(request.Headers.at("accept"), "application/x-thrift");
        EXPECT_EQ(request.Headers.count("expect"), 0u);
        EXPECT_NE(request.Headers.at("accept-encoding").find("gzip"), std::string::npos);
        EXPECT_NE(request.Headers.at("accept-encoding").find("deflate"), std::string::npos);
    }
    EXPECT_EQ(requests[0].Connection, requests[1].Connection);
}

TEST_F(CurlTransport, GzipAndDeflateRepliesAreDecoded)
{
    service.Start();
    NoteStoreOver store(service.NoteStoreUrl());
    const evernote::edam::Note plain = GetNote(store);
    for (const FakeCompression compression : {FakeCompression::Gzip, FakeCompression::Deflate}) {
        service.SetCompression(compression);
        EXPECT_EQ(GetNote(store), plain);
    }
}

TEST_F(CurlTransport, ServiceExceptionsReachTheCallerAndTheTransportStaysUsable)
{
    service.Start();
    NoteStoreOver store(service.NoteStoreUrl());
    evernote::edam::Note note;
    EXPECT_THROW(store.Client->getNote(note, seeded.Token, "no-such-guid", false, false, false, false),
                 evernote::edam::EDAMNotFoundException);
    try {
        store.Client->getNote(note, seeded.ExpiredToken, seeded.NoteGuid, false, false, false, false);
        ADD_FAILURE() << "an expired token was accepted";
    } catch (const evernote::edam::EDAMUserException& e) {
        EXPECT_EQ(e.errorCode, evernote::edam::EDAMErrorCode::AUTH_EXPIRED);
    }
    EXPECT_EQ(GetNote(store).guid, seeded.NoteGuid);
}

enum class Raised
{
    Transport,
    Protocol,
};

struct FailureCase
{
    FakeFailure Failure;
    Raised Expected;
    const char* Name;
};

void PrintTo(const FailureCase& value, std::ostream* out)
{
    *out << value.Name;
}

class CurlTransportFailure : public CurlTransport, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(CurlTransportFailure, RaisesTheTransportOrProtocolException)
{
    service.Start();
    service.SetFailure(GetParam().Failure);
    NoteStoreOver store(service.NoteStoreUrl());
    try {
        GetNote(store);
        ADD_FAILURE() << "no exception";
    } catch (const TTransportException& e) {
        EXPECT_EQ(GetParam().Expected, Raised::Transport) << e.what();
    } catch (const TProtocolException& e) {
        EXPECT_EQ(GetParam().Expected, Raised::Protocol) << e.what();
    }
    // Once the service behaves again, the same transport works.
    service.SetFailure(FakeFailure::None);
    EXPECT_EQ(GetNote(store).guid, seeded.NoteGuid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurlTransportFailure,
    testing::Values(FailureCase{FakeFailure::Http500, Raised::Transport, "Http500"},
                    FailureCase{FakeFailure::Garbage, Raised::Protocol, "Garbage"},
                    FailureCase{FakeFailure::TruncatedMessage, Raised::Transport, "TruncatedMessage"},
                    FailureCase{FakeFailure::TruncatedBody, Raised::Transport, "TruncatedBody"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.Name); });

TEST_F(CurlTransport, HttpStatusAndCurlMessageAreInTheException)
{
    service.Start();
    service.SetFailure(FakeFailure::Http500);
    NoteStoreOver store(service.NoteStoreUrl());
    try {
        GetNote(store);
        ADD_FAILURE() << "no exception";
    } catch (const TTransportException& e) {
        EXPECT_NE(std::string(e.what()).find("500"), std::string::npos) << e.what();
    }
}

// A reply that announces far more list items than it holds must fail before anything is allocated for them.
TEST_F(CurlTransport, AReplyAnnouncingHugeContainersIsRejected)
{
    service.Start();
    for (const std::uint32_t count : {0x7FFFFFFFu, 1000000u}) {
        std::string reply("\x80\x01\x00\x02\x00\x00\x00\x07getNote\x00\x00\x00\x00", 19);
        reply += std::string("\x0c\x00\x00", 3);     // result field 0 (success): a Note
        reply += std::string("\x0f\x00\x0d\x0c", 4); // Note field 13 (resources): list of structs
        for (int shift = 24; shift >= 0; shift -= 8) {
            reply += static_cast<char>((count >> shift) & 0xFF);
        }
        service.SetFailure(FakeFailure::Garbage);
        service.SetGarbage(reply);
        NoteStoreOver store(service.NoteStoreUrl());
        EXPECT_THROW(GetNote(store), TException) << count;
    }
}

// A list announced with elements of a type that takes no bytes (stop, void) would pass the check against the
// reply's size at any length and be allocated in full; it is refused as invalid data instead.
TEST_F(CurlTransport, AReplyAnnouncingAListOfElementsWithoutBytesIsRefused)
{
    service.Start();
    for (const char type : {'\x00', '\x01'}) {
        std::string reply("\x80\x01\x00\x02\x00\x00\x00\x07getNote\x00\x00\x00\x00", 19);
        reply += std::string("\x0c\x00\x00", 3); // result field 0 (success): a Note
        reply += std::string("\x0f\x00\x0d", 3); // Note field 13 (resources): a list
        reply += type;
        reply += std::string("\x00\x04\x00\x00", 4); // of 262,144 elements
        reply.resize(132, '\0');
        service.SetFailure(FakeFailure::Garbage);
        service.SetGarbage(reply);
        NoteStoreOver store(service.NoteStoreUrl());
        try {
            GetNote(store);
            ADD_FAILURE() << "no exception";
        } catch (const TProtocolException& e) {
            EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA) << e.what();
        } catch (const TException& e) {
            ADD_FAILURE() << "read on instead of refusing: " << e.what();
        }
    }
}

// Replies of a few bytes that announce a string, a binary or a list far larger than themselves: each is
// refused before the announced size is allocated, so a hostile reply costs no more memory than it holds.
struct OverAnnouncingReply
{
    const char* Name;
    std::string Bytes;
};

void PrintTo(const OverAnnouncingReply& value, std::ostream* out)
{
    *out << value.Name;
}

class CurlTransportOverAnnouncing : public CurlTransport, public testing::WithParamInterface<OverAnnouncingReply>
{
};

TEST_P(CurlTransportOverAnnouncing, IsRefusedWithASmallAllocation)
{
    service.Start();
    service.SetFailure(FakeFailure::Garbage);
    service.SetGarbage(GetParam().Bytes);
    NoteStoreOver store(service.NoteStoreUrl());
    const TLargestAllocation allocation;
    EXPECT_THROW(GetNote(store), TException);
    // Far below every size announced here, well above what the transfer itself takes.
    EXPECT_LT(allocation.Bytes(), 1024u * 1024u);
}

std::vector<OverAnnouncingReply> OverAnnouncingReplies()
{
    const std::string length = ReplyBytes::I32(0x07FFFFFF); // a byte less than 128 MiB
    const std::string note = ReplyBytes::GetNoteReplyToTheNote();
    const std::string resources = std::string("\x0f\x00\x0d\x0c", 4); // Note field 13: list of structs
    std::string manyResources = note + resources + ReplyBytes::I32(262144);
    manyResources.resize(132, '\0');
    return {
        {"MessageName", std::string("\x80\x01\x00\x02", 4) + length},
        {"UnversionedMessageName", length + "getNote"},
        {"NoteTitle", note + std::string("\x0b\x00\x02", 3) + length},
        // The data body (binary) of the first resource: Resource field 3, Data field 3.
        {"ResourceBody", note + resources + ReplyBytes::I32(1) + std::string("\x0c\x00\x03\x0b\x00\x03", 6) + length},
        // A field the note does not know, which is skipped.
        {"UnknownField", note + std::string("\x0b\x00\x63", 3) + length},
        {"ListOf262144StructsIn132Bytes", manyResources},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, CurlTransportOverAnnouncing, testing::ValuesIn(OverAnnouncingReplies()),
                         [](const testing::TestParamInfo<OverAnnouncingReply>& param) {
                             return std::string(param.param.Name);
                         });

// A getNote reply whose note has only a GUID, followed by zeros up to the given size: read, the zeros are
// left over after the message.
std::string PaddedGetNoteReply(const std::string& guid, std::size_t size)
{
    std::string reply = ReplyBytes::GetNoteReplyToTheNote() + std::string("\x0b\x00\x01", 3) +
                        ReplyBytes::I32(static_cast<std::uint32_t>(guid.size())) + guid +
                        std::string("\x00\x00", 2); // the ends of the note and of the result
    reply.resize(size, '\0');
    return reply;
}

const char* NameOf(FakeCompression compression)
{
    switch (compression) {
    case FakeCompression::None:
        return "plain";
    case FakeCompression::Deflate:
        return "deflate";
    case FakeCompression::Gzip:
        return "gzip";
    }
    return "?";
}

// The limit applies to the reply as decoded and as a whole: a reply that unpacks, piece by small piece, to a
// byte past the limit is refused, though packed it is a small fraction of that; one that unpacks to the limit
// is read. A transport with a limit of 256 KiB stands in for the real one, which would take 128 MB a reply.
TEST_F(CurlTransport, AReplyIsTakenUpToTheLimitAsDecodedAndRefusedPastIt)
{
    constexpr std::size_t Limit = 256 * 1024;
    service.Start();
    service.SetFailure(FakeFailure::Garbage);
    for (const FakeCompression compression : {FakeCompression::None, FakeCompression::Gzip, FakeCompression::Deflate}) {
        service.SetCompression(compression);
        NoteStoreOver store(service.NoteStoreUrl(), Limit);
        service.SetGarbage(PaddedGetNoteReply("at-the-limit", Limit));
        EXPECT_EQ(GetNote(store).guid, "at-the-limit") << NameOf(compression);

        service.SetGarbage(PaddedGetNoteReply("past-the-limit", Limit + 1));
        try {
            GetNote(store);
            ADD_FAILURE() << NameOf(compression) << ": no exception";
        } catch (const TTransportException& e) {
            EXPECT_EQ(e.getType(), TTransportException::CORRUPTED_DATA) << NameOf(compression) << ": " << e.what();
            EXPECT_STREQ(e.what(), "Reply larger than 262144 bytes") << NameOf(compression);
        }
    }
}

// Zero bytes packed as gzip, a piece at a time, so that they are never held unpacked.
std::string GzipOfZeros(std::size_t count)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::vector<Bytef> zeros(64 * 1024, 0);
    std::vector<Bytef> out(64 * 1024);
    std::string packed;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const std::size_t piece = std::min(count, zeros.size());
        count -= piece;
        flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(piece);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

// A transport made as the tool makes it refuses a reply that unpacks to a byte past MaxReplyBytes, naming that
// limit: the one case that needs a reply of that size.
TEST_F(CurlTransport, TheToolsTransportTakesRepliesOfAtMostMaxReplyBytes)
{
    service.Start();
    service.SetFailure(FakeFailure::Garbage);
    service.SetPackedGarbage(GzipOfZeros(TCurlHttpTransport::MaxReplyBytes + 1));
    NoteStoreOver store(service.NoteStoreUrl());
    try {
        GetNote(store);
        ADD_FAILURE() << "no exception";
    } catch (const TTransportException& e) {
        EXPECT_EQ(e.getType(), TTransportException::CORRUPTED_DATA) << e.what();
        EXPECT_EQ(std::string(e.what()),
                  "Reply larger than " + std::to_string(TCurlHttpTransport::MaxReplyBytes) + " bytes");
    }
}

TEST_F(CurlTransport, AServiceThatIsDownFailsToConnect)
{
    service.Start();
    const std::string url = service.NoteStoreUrl();
    service.Stop();
    NoteStoreOver store(url);
    try {
        GetNote(store);
        ADD_FAILURE() << "no exception";
    } catch (const TTransportException& e) {
        EXPECT_EQ(e.getType(), TTransportException::NOT_OPEN) << e.what();
    }
}

TEST_F(CurlTransport, AServiceSlowerThanTheStallTimeOutTimesOut)
{
    const ScopedTimeouts timeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)});
    service.Start();
    service.SetDelay(std::chrono::seconds(30));
    NoteStoreOver store(service.NoteStoreUrl());
    try {
        GetNote(store);
        ADD_FAILURE() << "no exception";
    } catch (const TTransportException& e) {
        EXPECT_EQ(e.getType(), TTransportException::TIMED_OUT) << e.what();
    }
}

// A byte every 300 ms never trips the stall time-out of one second; the floor on the average rate over a
// window of a second ends the call long before the reply of a few hundred bytes has trickled in.
TEST_F(CurlTransport, AServiceThatTricklesIsCutOffByTheRateFloor)
{
    const ScopedTimeouts timeouts(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), std::chrono::milliseconds(1000)});
    service.Start();
    service.SetTrickle(std::chrono::milliseconds(300));
    NoteStoreOver store(service.NoteStoreUrl());
    const auto start = std::chrono::steady_clock::now();
    try {
        GetNote(store);
        ADD_FAILURE() << "no exception";
    } catch (const TTransportException& e) {
        EXPECT_EQ(e.getType(), TTransportException::TIMED_OUT) << e.what();
    }
    // The whole reply would take a minute or more; a busy machine may add seconds to the cut.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    // A reply at an ordinary speed is not affected.
    service.SetTrickle(std::chrono::milliseconds(0));
    EXPECT_EQ(GetNote(store).guid, seeded.NoteGuid);
}

TEST_F(CurlTransport, CancellingEndsARunningTransferAndSparesLaterOnes)
{
    const ScopedTimeouts timeouts({std::chrono::milliseconds(20000), std::chrono::milliseconds(20000)});
    service.Start();
    service.SetDelay(std::chrono::seconds(30));
    std::atomic<bool> started{false};
    auto call = std::async(std::launch::async, [&] {
        NoteStoreOver store(service.NoteStoreUrl());
        started = true;
        try {
            GetNote(store);
        } catch (const TTransportException& e) {
            return e.getType();
        }
        return TTransportException::UNKNOWN;
    });
    while (!started || service.Requests().empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TCurlHttpTransport::CancelRunningTransfers();
    // Interrupted, not timed out: it ended long before the service answered or the stall limit passed.
    EXPECT_EQ(call.get(), TTransportException::INTERRUPTED);

    service.SetDelay(std::chrono::milliseconds(0));
    NoteStoreOver store(service.NoteStoreUrl());
    EXPECT_EQ(GetNote(store).guid, seeded.NoteGuid);
}

TEST_F(CurlTransport, HttpsWithTheTrustedCaWorks)
{
    const TScopedEnv ca("SSL_CERT_FILE", TestCertificates::Served().CaFile);
    service.StartTls(TestCertificates::Served());
    NoteStoreOver store(service.NoteStoreUrl());
    EXPECT_EQ(GetNote(store).guid, seeded.NoteGuid);
    ASSERT_EQ(service.Requests().size(), 1u);
    EXPECT_TRUE(service.Requests()[0].Tls);
}

TEST_F(CurlTransport, HttpsFromAnUnknownCaIsRefused)
{
    const TScopedEnv ca("SSL_CERT_FILE", TestCertificates::Unrelated().CaFile);
    service.StartTls(TestCertificates::Served());
    NoteStoreOver store(service.NoteStoreUrl());
    EXPECT_THROW(GetNote(store), TTransportException);
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(CurlTransport, HttpsWithACertificateForAnotherHostIsRefused)
{
    const TScopedEnv ca("SSL_CERT_FILE", TestCertificates::Served().CaFile);
    service.StartTls(TestCertificates::Served());
    const TScopedEnv proxy("https_proxy", service.ProxyUrl());
    NoteStoreOver store("https://elsewhere.tempril.test/shard/s1/notestore");
    EXPECT_THROW(GetNote(store), TTransportException);
    EXPECT_TRUE(service.Requests().empty());
}
} // namespace
