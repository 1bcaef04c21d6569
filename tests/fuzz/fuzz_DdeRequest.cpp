// The hand-over request as received from another process, in pieces: any bytes are read without fault, a
// complete request stays the same however much more arrives, and its lines travel unchanged.
#include "DdeRequest.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t firstPiece = input.ConsumeIntegralInRange<size_t>(0, size);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QByteArray received(bytes.data(), static_cast<qsizetype>(bytes.size()));

    const DdeRequest::TParsed parsed = DdeRequest::Parse(received);
    const DdeRequest::TParsed early = DdeRequest::Parse(received.left(static_cast<qsizetype>(firstPiece)));
    if (early.State != DdeRequest::TState::Incomplete) {
        FuzzCheck(early.State == parsed.State && early.Lines == parsed.Lines,
                  "a finished request does not change with more bytes");
    }
    if (parsed.State != DdeRequest::TState::Complete) {
        FuzzCheck(parsed.Lines.isEmpty(), "only a complete request has lines");
        return 0;
    }
    for (const QString& line : parsed.Lines) {
        FuzzCheck(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), "a line holds no break");
    }
    const QByteArray sent = DdeRequest::Encode(parsed.Lines);
    if (sent.size() <= DdeRequest::MaxBytes) {
        const DdeRequest::TParsed back = DdeRequest::Parse(sent);
        FuzzCheck(back.State == DdeRequest::TState::Complete && back.Lines == parsed.Lines,
                  "lines sent again arrive unchanged");
    }
    return 0;
}
