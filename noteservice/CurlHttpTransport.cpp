#include "CurlHttpTransport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>

#include <curl/curl.h>
#include <thrift/TConfiguration.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TTransportException.h>

using apache::thrift::transport::TTransportException;

namespace
{
std::atomic<std::int64_t> defaultConnectMs{60000};
std::atomic<std::int64_t> defaultStallMs{30000};
std::atomic<std::int64_t> defaultRateWindowMs{60000};
// Raised by CancelRunningTransfers; a transfer that sees it differ from its start value ends.
std::atomic<std::uint64_t> cancelEpoch{0};

// Far above what the service ever sends in one list (its own limits stay below 100,000 items), and low
// enough that a hostile count cannot make one list's allocation exhaust the memory.
constexpr std::int32_t MaxContainerItems = 256 * 1024;

using BinaryProtocol = apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TTransport>;

#if defined(__clang__)
#define NoEnumCheck __attribute__((no_sanitize("enum")))
#else
#define NoEnumCheck
#endif

// The binary protocol checks an announced container against the bytes left in the reply, but counts an
// empty struct and an element of type stop or void as taking no bytes, so a list of any announced length
// passes that check and is allocated. Every struct ends with a stop byte: counting that one byte rejects a
// count that the reply cannot hold. Stop and void are never element types, so they are refused outright.
// A string or binary it sizes by the announced length and only then reads, so a few bytes announcing a long
// one would cost that much memory before the read fails: here every length, wherever it is read (a field, a
// skipped field, the message name), is checked against the bytes left first.
class EdamBinaryProtocol : public BinaryProtocol
{
public:
    explicit EdamBinaryProtocol(std::shared_ptr<apache::thrift::transport::TTransport> transport)
        : BinaryProtocol(std::move(transport), static_cast<int32_t>(TMemoryReplyBase::MaxReplyBytes), MaxContainerItems,
                         false, true)
    {
    }

    uint32_t readString_virt(std::string& str) override { return ReadString(str); }
    uint32_t readBinary_virt(std::string& str) override { return ReadString(str); }

    // The binary protocol skips a field through its own reads, which pass by the ones here. The type is the
    // one off the wire, checked by the skip itself.
    NoEnumCheck uint32_t skip_virt(apache::thrift::protocol::TType type) override
    {
        return apache::thrift::protocol::skip(static_cast<apache::thrift::protocol::TProtocol&>(*this), type);
    }

    // The binary protocol reads the message name by itself, not through readString.
    uint32_t readMessageBegin_virt(std::string& name, apache::thrift::protocol::TMessageType& type,
                                   int32_t& seqid) override
    {
        int32_t header = 0;
        uint32_t result = readI32(header);
        if (header < 0) {
            if ((header & VERSION_MASK) != VERSION_1) {
                throw apache::thrift::protocol::TProtocolException(
                    apache::thrift::protocol::TProtocolException::BAD_VERSION, "Bad version identifier");
            }
            type = static_cast<apache::thrift::protocol::TMessageType>(header & 0xff);
            int32_t size = 0;
            result += readI32(size);
            result += ReadStringBody(name, size, sizeof(seqid));
        } else {
            // An unversioned header begins with the name's length; the type byte follows the name.
            result += ReadStringBody(name, header, 1 + sizeof(seqid));
            int8_t typeByte = 0;
            result += readByte(typeByte);
            type = static_cast<apache::thrift::protocol::TMessageType>(typeByte);
        }
        result += readI32(seqid);
        return result;
    }

    // The type comes straight off the wire, so it may be no value of the enumeration: the switch below is
    // what tells. The undefined-behaviour sanitizer's enum check would stop at the first load instead.
    NoEnumCheck int getMinSerializedSize(apache::thrift::protocol::TType type) override
    {
        using apache::thrift::protocol::TProtocolException;
        switch (type) {
        case apache::thrift::protocol::T_STOP:
        case apache::thrift::protocol::T_VOID:
            throw TProtocolException(TProtocolException::INVALID_DATA,
                                     "container of an element type that cannot occur");
        case apache::thrift::protocol::T_STRUCT:
            return 1;
        default:
            return BinaryProtocol::getMinSerializedSize(type);
        }
    }

private:
    uint32_t ReadString(std::string& str)
    {
        int32_t size = 0;
        const uint32_t result = readI32(size);
        return result + ReadStringBody(str, size, 0);
    }

    // A body of the announced size, when it and the `following` bytes that must come after it fit in what
    // is left of the reply. Past the end it fails as a reply cut short does; past the string limit, and when
    // negative, as the binary protocol fails it.
    uint32_t ReadStringBody(std::string& str, int32_t size, long following)
    {
        if (size > 0 && size <= string_limit_) {
            trans_->checkReadBytesAvailable(static_cast<long>(size) + following);
        }
        return readStringBody(str, size);
    }
};

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::shared_ptr<apache::thrift::TConfiguration> ReplyConfiguration()
{
    return std::make_shared<apache::thrift::TConfiguration>(static_cast<int>(TMemoryReplyBase::MaxReplyBytes));
}

TTransportException::TTransportExceptionType ExceptionType(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return TTransportException::TIMED_OUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return TTransportException::NOT_OPEN;
    default:
        return TTransportException::UNKNOWN;
    }
}
} // namespace

struct TCurlHttpTransport::TCurl
{
    CURL* Handle = nullptr;
    curl_slist* Headers = nullptr;
    char Error[CURL_ERROR_SIZE] = {};

    ~TCurl()
    {
        curl_slist_free_all(Headers);
        curl_easy_cleanup(Handle);
    }
};

namespace
{
void AddHeader(curl_slist*& list, const char* header)
{
    curl_slist* extended = curl_slist_append(list, header);
    if (!extended) {
        throw std::bad_alloc();
    }
    list = extended;
}
} // namespace

TMemoryReplyBase::TMemoryReplyBase() : TTransportDefaults(ReplyConfiguration()) {}

uint32_t TMemoryReplyBase::read(uint8_t* buf, uint32_t len)
{
    const std::size_t count = std::min<std::size_t>(len, FReply.size() - FReadPos);
    std::memcpy(buf, FReply.data() + FReadPos, count);
    FReadPos += count;
    countConsumedMessageBytes(static_cast<long>(count));
    return static_cast<uint32_t>(count);
}

void TMemoryReplyBase::StartReading()
{
    FReadPos = 0;
    resetConsumedMessageSize();
    updateKnownMessageSize(static_cast<long>(FReply.size()));
}

TMemoryReply::TMemoryReply(std::string reply)
{
    FReply = std::move(reply);
    StartReading();
}

TCurlHttpTransport::TCurlHttpTransport(std::string url, TTransportTimeouts timeouts, std::size_t maxReplyBytes)
    : FUrl(std::move(url)), FMaxReplyBytes(maxReplyBytes), FCurl(std::make_unique<TCurl>())
{
    InitCurlOnce();
    FCurl->Handle = curl_easy_init();
    if (!FCurl->Handle) {
        throw TTransportException(TTransportException::UNKNOWN, "curl could not be initialised");
    }
    AddHeader(FCurl->Headers, "Content-Type: application/x-thrift");
    AddHeader(FCurl->Headers, "Accept: application/x-thrift");
    // A Thrift endpoint never answers "100 Continue"; curl would wait for it before every large request.
    AddHeader(FCurl->Headers, "Expect:");

    CURL* h = FCurl->Handle;
    curl_easy_setopt(h, CURLOPT_URL, FUrl.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, FCurl->Headers);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FCurl->Error);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TakeReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // libcurl itself does not read SSL_CERT_FILE; honouring it lets a user (or a test) name the trusted CAs.
    if (const char* caFile = std::getenv("SSL_CERT_FILE"); caFile && *caFile) {
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile);
    }
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.Connect.count()));
    // curl's own low-speed limit averages over several seconds, so a stall after a small request would be
    // noticed late; the progress callback measures the time since the last byte moved instead.
    FStallLimit = timeouts.Stall;
    // The stall limit alone restarts with every byte; a floor on the average rate over a window bounds a
    // call that moves almost nothing.
    FRateWindow = timeouts.RateWindow;
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &WatchStall);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "the progress callback is declared with std::int64_t");

int TCurlHttpTransport::WatchStall(void* context, std::int64_t, std::int64_t downloaded, std::int64_t,
                                   std::int64_t uploaded)
{
    auto* self = static_cast<TCurlHttpTransport*>(context);
    if (cancelEpoch.load() != self->FCancelEpoch) {
        self->FCancelled = true;
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(self->FCurl->Handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    // Until the connection stands, the connect time-out applies.
    const std::int64_t moved = downloaded + uploaded;
    if (pretransfer != 0 && self->TooSlow(now, moved)) {
        self->FTooSlow = true;
        return 1;
    }
    if (pretransfer == 0 || moved != self->FMovedBytes) {
        self->FMovedBytes = moved;
        self->FLastMove = now;
        return 0;
    }
    if (now - self->FLastMove < self->FStallLimit) {
        return 0;
    }
    self->FStalled = true;
    return 1;
}

bool TCurlHttpTransport::TooSlow(std::chrono::steady_clock::time_point now, std::int64_t moved)
{
    if (FWindowStartBytes < 0) {
        FWindowStart = now;
        FWindowStartBytes = moved;
        return false;
    }
    if (now - FWindowStart < FRateWindow) {
        return false;
    }
    const std::int64_t floor = TTransportTimeouts::MinBytesPerSecond *
                               std::chrono::duration_cast<std::chrono::milliseconds>(now - FWindowStart).count() / 1000;
    if (moved - FWindowStartBytes < floor) {
        return true;
    }
    FWindowStart = now;
    FWindowStartBytes = moved;
    return false;
}

TCurlHttpTransport::~TCurlHttpTransport() = default;

TTransportTimeouts TCurlHttpTransport::DefaultTimeouts()
{
    return {std::chrono::milliseconds(defaultConnectMs.load()), std::chrono::milliseconds(defaultStallMs.load()),
            std::chrono::milliseconds(defaultRateWindowMs.load())};
}

void TCurlHttpTransport::SetDefaultTimeouts(TTransportTimeouts timeouts)
{
    defaultConnectMs = timeouts.Connect.count();
    defaultStallMs = timeouts.Stall.count();
    defaultRateWindowMs = timeouts.RateWindow.count();
}

void TCurlHttpTransport::CancelRunningTransfers()
{
    ++cancelEpoch;
}

void TCurlHttpTransport::write(const uint8_t* buf, uint32_t len)
{
    FRequest.append(reinterpret_cast<const char*>(buf), len);
}

void TCurlHttpTransport::flush()
{
    FReply.clear();
    try {
        Perform();
    } catch (...) {
        FRequest.clear();
        FReply.clear();
        StartReading();
        throw;
    }
    FRequest.clear();
    StartReading();
}

void TCurlHttpTransport::Perform()
{
    CURL* h = FCurl->Handle;
    FCurl->Error[0] = '\0';
    FReplyTooLarge = false;
    FStalled = false;
    FCancelled = false;
    FCancelEpoch = cancelEpoch.load();
    FMovedBytes = -1;
    FLastMove = std::chrono::steady_clock::now();
    FWindowStartBytes = -1;
    FTooSlow = false;
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, FRequest.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FRequest.size()));
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        Fail(code);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        throw TTransportException(TTransportException::UNKNOWN, "HTTP status " + std::to_string(status));
    }
}

void TCurlHttpTransport::Fail(int curlCode)
{
    const auto code = static_cast<CURLcode>(curlCode);
    if (FReplyTooLarge) {
        throw TTransportException(TTransportException::CORRUPTED_DATA,
                                  "Reply larger than " + std::to_string(FMaxReplyBytes) + " bytes");
    }
    if (FCancelled) {
        throw TTransportException(TTransportException::INTERRUPTED, "Transfer cancelled");
    }
    if (FTooSlow) {
        throw TTransportException(TTransportException::TIMED_OUT,
                                  "Less than " + std::to_string(TTransportTimeouts::MinBytesPerSecond) +
                                      " bytes a second moved for " + std::to_string(FRateWindow.count()) + " ms");
    }
    if (FStalled) {
        throw TTransportException(TTransportException::TIMED_OUT,
                                  "No data moved for " + std::to_string(FStallLimit.count()) + " ms");
    }
    const std::string detail = FCurl->Error[0] ? FCurl->Error : curl_easy_strerror(code);
    throw TTransportException(ExceptionType(code), detail);
}

std::size_t TCurlHttpTransport::TakeReply(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* self = static_cast<TCurlHttpTransport*>(context);
    const std::size_t bytes = size * count;
    // Counted after decoding, so a small compressed reply cannot unpack into an unbounded one either.
    if (self->FReply.size() + bytes > self->FMaxReplyBytes) {
        self->FReplyTooLarge = true;
        return 0;
    }
    self->FReply.append(data, bytes);
    return bytes;
}

std::shared_ptr<apache::thrift::protocol::TProtocol>
MakeEdamProtocol(std::shared_ptr<apache::thrift::transport::TTransport> transport)
{
    return std::make_shared<EdamBinaryProtocol>(std::move(transport));
}
