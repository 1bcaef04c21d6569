#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

// Stops the run as a finding when a property of the code under test does not hold.
inline void FuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "Property broken: %s\n", what);
        std::abort();
    }
}

// A text of at most maxBytes input bytes. Outside text reaches us as UTF-8 bytes (files, sockets, the
// browser) and as UTF-16 that may hold lone surrogates (the clipboard); one input bit picks the reading.
inline QString ConsumeFuzzText(FuzzedDataProvider& input, size_t maxBytes)
{
    const bool utf16 = input.ConsumeBool();
    const std::string bytes = input.ConsumeRandomLengthString(maxBytes);
    if (!utf16) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QString text(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), static_cast<size_t>(text.size()) * 2);
    return text;
}
