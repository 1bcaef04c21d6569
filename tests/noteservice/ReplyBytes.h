#pragma once

#include <cstdint>
#include <string>

// Pieces of hand-made replies in the Thrift binary protocol.
namespace ReplyBytes
{
// A 32-bit number as the protocol writes it, most significant byte first.
inline std::string I32(std::uint32_t value)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    return bytes;
}

// The start of a getNote reply up to the fields of the note it returns.
inline std::string GetNoteReplyToTheNote()
{
    return std::string("\x80\x01\x00\x02", 4) + I32(7) + "getNote" + I32(0) + std::string("\x0c\x00\x00", 3);
}
} // namespace ReplyBytes
