#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <thrift/Thrift.h>

#include "CurlHttpTransport.h"
#include "LargestAllocation.h"
#include "ReplyBytes.h"

using apache::thrift::TException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TType;

namespace
{
// Strings of this many bytes, containers of this many items: far below the protocol's limits, so only the
// bytes that remain in the reply can refuse one that is announced a unit larger.
constexpr std::uint32_t Held = 100000;

// One place where a reply announces a size: the reply that holds `held` units after announcing `announced`,
// and the read, which gives the size it took.
struct AnnouncedSize
{
    const char* Name;
    std::string (*Reply)(std::uint32_t announced, std::uint32_t held);
    std::uint32_t (*Read)(TProtocol& protocol);
};

void PrintTo(const AnnouncedSize& value, std::ostream* out)
{
    *out << value.Name;
}

std::uint32_t ReadString(TProtocol& protocol)
{
    std::string text;
    protocol.readString(text);
    return static_cast<std::uint32_t>(text.size());
}

std::uint32_t ReadBinary(TProtocol& protocol)
{
    std::string bytes;
    protocol.readBinary(bytes);
    return static_cast<std::uint32_t>(bytes.size());
}

std::uint32_t ReadMessageName(TProtocol& protocol)
{
    std::string name;
    TMessageType type{};
    std::int32_t sequence = 0;
    protocol.readMessageBegin(name, type, sequence);
    EXPECT_EQ(type, apache::thrift::protocol::T_REPLY);
    EXPECT_EQ(sequence, 7);
    return static_cast<std::uint32_t>(name.size());
}

std::uint32_t ReadList(TProtocol& protocol)
{
    TType type{};
    std::uint32_t size = 0;
    protocol.readListBegin(type, size);
    return size;
}

std::uint32_t ReadMap(TProtocol& protocol)
{
    TType key{};
    TType value{};
    std::uint32_t size = 0;
    protocol.readMapBegin(key, value, size);
    return size;
}

std::uint32_t ReadSet(TProtocol& protocol)
{
    TType type{};
    std::uint32_t size = 0;
    protocol.readSetBegin(type, size);
    return size;
}

std::string LengthAndBytes(std::uint32_t announced, std::uint32_t held)
{
    return ReplyBytes::I32(announced) + std::string(held, 'x');
}

const AnnouncedSize announcedSizes[] = {
    {"String", &LengthAndBytes, &ReadString},
    {"Binary", &LengthAndBytes, &ReadBinary},
    // The sequence id must still follow the name.
    {"MessageName",
     [](std::uint32_t announced, std::uint32_t held) {
         return std::string("\x80\x01\x00\x02", 4) + ReplyBytes::I32(announced) + std::string(held, 'x') +
                ReplyBytes::I32(7);
     },
     &ReadMessageName},
    // The type byte and the sequence id must still follow the name.
    {"UnversionedMessageName",
     [](std::uint32_t announced, std::uint32_t held) {
         return ReplyBytes::I32(announced) + std::string(held, 'x') + '\x02' + ReplyBytes::I32(7);
     },
     &ReadMessageName},
    {"ListOfI64",
     [](std::uint32_t announced, std::uint32_t held) {
         return '\x0a' + ReplyBytes::I32(announced) + std::string(8 * std::size_t{held}, '\0');
     },
     &ReadList},
    // An empty struct is its stop byte.
    {"ListOfStructs",
     [](std::uint32_t announced, std::uint32_t held) {
         return '\x0c' + ReplyBytes::I32(announced) + std::string(held, '\0');
     },
     &ReadList},
    {"MapOfStrings",
     [](std::uint32_t announced, std::uint32_t held) {
         return std::string("\x0b\x0b", 2) + ReplyBytes::I32(announced) + std::string(8 * std::size_t{held}, '\0');
     },
     &ReadMap},
    {"SetOfStrings",
     [](std::uint32_t announced, std::uint32_t held) {
         return '\x0b' + ReplyBytes::I32(announced) + std::string(4 * std::size_t{held}, '\0');
     },
     &ReadSet},
};

class ReplyProtocolSize : public testing::TestWithParam<AnnouncedSize>
{
protected:
    std::shared_ptr<TProtocol> Over(std::uint32_t announced) const
    {
        return MakeEdamProtocol(std::make_shared<TMemoryReply>(GetParam().Reply(announced, Held)));
    }
};

TEST_P(ReplyProtocolSize, ASizeThatJustFitsTheRestOfTheReplyIsRead)
{
    const std::shared_ptr<TProtocol> protocol = Over(Held);
    EXPECT_EQ(GetParam().Read(*protocol), Held);
}

TEST_P(ReplyProtocolSize, ASizeOneOverTheRestOfTheReplyIsRefusedBeforeAnythingThatLargeIsAllocated)
{
    const std::shared_ptr<TProtocol> protocol = Over(Held + 1);
    const TLargestAllocation allocation;
    EXPECT_THROW(GetParam().Read(*protocol), TException);
    EXPECT_LT(allocation.Bytes(), Held / 2);
}

// A note with large attachments gives a reply past Thrift's own default bound of 100 MB: up to the reply size
// the tool takes, the binary is read whole.
TEST(ReplyProtocol, ABinaryPastThriftsDefaultBoundIsReadWhole)
{
    constexpr std::uint32_t Size = 101u * 1024u * 1024u;
    static_assert(Size + 4 <= TMemoryReplyBase::MaxReplyBytes);
    const std::shared_ptr<TProtocol> protocol =
        MakeEdamProtocol(std::make_shared<TMemoryReply>(LengthAndBytes(Size, Size)));
    EXPECT_EQ(ReadBinary(*protocol), Size);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyProtocolSize, testing::ValuesIn(announcedSizes),
                         [](const testing::TestParamInfo<AnnouncedSize>& param) {
                             return std::string(param.param.Name);
                         });
} // namespace
