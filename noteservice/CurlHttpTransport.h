#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <thrift/protocol/TProtocol.h>
#include <thrift/transport/TVirtualTransport.h>

// How long a request may wait: for the connection (name look-up and TLS handshake included), without any
// byte moving while sending or receiving, and for each stretch of RateWindow in which less than
// MinBytesPerSecond on average moves (a server that sends a byte now and then, never stalling).
struct TTransportTimeouts
{
    std::chrono::milliseconds Connect{60000};
    std::chrono::milliseconds Stall{30000};
    std::chrono::milliseconds RateWindow{60000};

    // Far below any real connection, far above a trickle.
    static constexpr std::int64_t MinBytesPerSecond = 100;
};

// What the transports to the note service share: a reply held whole in memory, read by the protocol. Every
// byte read counts against the reply's size, so the protocol's checks of an announced size against the bytes
// that remain see exactly what is left.
class TMemoryReplyBase : public apache::thrift::transport::TTransportDefaults
{
public:
    // The largest reply taken; a longer one fails the call rather than fill the memory.
    static constexpr std::size_t MaxReplyBytes = 128u * 1024u * 1024u;

    bool isOpen() const override { return true; }
    bool peek() override { return FReadPos < FReply.size(); }
    void open() override {}
    void close() override {}

    uint32_t read(uint8_t* buf, uint32_t len);

protected:
    TMemoryReplyBase();
    // Reads FReply from its beginning; one larger than MaxReplyBytes raises.
    void StartReading();

    std::string FReply;
    std::size_t FReadPos = 0;
};

// A reply given whole, read as the transport to the note service reads the one it receives.
class TMemoryReply final : public apache::thrift::transport::TVirtualTransport<TMemoryReply, TMemoryReplyBase>
{
public:
    explicit TMemoryReply(std::string reply);
};

// The Thrift transport to the note service: every message written is buffered and sent as one HTTP POST to
// the transport's URL on flush; the reply is then read from memory. TLS is always verified (certificate and
// host, TLS 1.2 and newer); the proxy settings of the environment apply; a CA bundle named by SSL_CERT_FILE
// is used in place of the system's. The connection is kept for the next call of the same transport.
// Failures raise TTransportException with curl's message (TIMED_OUT for time-outs); an HTTP status other
// than 200 is a failure too.
class TCurlHttpTransport : public apache::thrift::transport::TVirtualTransport<TCurlHttpTransport, TMemoryReplyBase>
{
public:
    // maxReplyBytes bounds each reply as MaxReplyBytes does, and must not exceed it; a lower bound is for tests,
    // which then need no reply of a hundred megabytes to pass it.
    explicit TCurlHttpTransport(std::string url, TTransportTimeouts timeouts = DefaultTimeouts(),
                                std::size_t maxReplyBytes = MaxReplyBytes);
    ~TCurlHttpTransport() override;
    TCurlHttpTransport(const TCurlHttpTransport&) = delete;
    TCurlHttpTransport& operator=(const TCurlHttpTransport&) = delete;

    // The time-outs of transports made without explicit ones (60 s to connect, 30 s of stall, windows of 60 s
    // for the lowest rate); tests shorten them.
    static TTransportTimeouts DefaultTimeouts();
    static void SetDefaultTimeouts(TTransportTimeouts timeouts);
    // Ends every transfer running now, within about a second, with an INTERRUPTED transport error; transfers
    // started afterwards are not affected. For the end of the program, which need not wait for the network.
    static void CancelRunningTransfers();

    const std::string& Url() const { return FUrl; }

    const std::string getOrigin() const override { return FUrl; }

    void write(const uint8_t* buf, uint32_t len);
    // Sends the buffered request and takes the reply.
    void flush() override;

private:
    struct TCurl;

    static int WatchStall(void* context, std::int64_t, std::int64_t downloaded, std::int64_t, std::int64_t uploaded);
    // True when a whole rate window has passed with too few bytes moved; starts the next window otherwise.
    bool TooSlow(std::chrono::steady_clock::time_point now, std::int64_t moved);
    static std::size_t TakeReply(char* data, std::size_t size, std::size_t count, void* context);
    void Perform();
    [[noreturn]] void Fail(int curlCode);

    std::string FUrl;
    std::string FRequest;
    std::size_t FMaxReplyBytes;
    bool FReplyTooLarge = false;
    std::chrono::milliseconds FStallLimit;
    std::chrono::steady_clock::time_point FLastMove;
    std::int64_t FMovedBytes = -1;
    bool FStalled = false;
    std::chrono::milliseconds FRateWindow;
    std::chrono::steady_clock::time_point FWindowStart;
    std::int64_t FWindowStartBytes = -1;
    bool FTooSlow = false;
    bool FCancelled = false;
    std::uint64_t FCancelEpoch = 0;
    std::unique_ptr<TCurl> FCurl;
};

// The binary protocol over a transport as the note service speaks it: strict message headers written,
// unversioned ones accepted, strings and containers of a reply bounded so that a broken or hostile reply
// cannot exhaust the memory. Every size a reply announces is checked against the bytes that remain in it
// before anything is allocated for it, a struct in a list counting as the one byte an empty struct takes
// (the transport must count the bytes read, as TMemoryReplyBase does).
std::shared_ptr<apache::thrift::protocol::TProtocol>
MakeEdamProtocol(std::shared_ptr<apache::thrift::transport::TTransport> transport);
