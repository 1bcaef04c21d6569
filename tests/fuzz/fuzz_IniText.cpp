// INI text from the fuzzer's bytes: any text reads without fault, and a write that the writer takes reads back
// exactly, leaves every other key's value and every section as they were, and an erased section is gone.
//
// Input: one flag byte (bit 0: names are UTF-16, bit 1: the value is UTF-16, bits 2-3: the value is repeated
// 1, 8, 64 or 300 times), then five fields, each a length byte and that many bytes: the section, the key and
// the value written, and the section and key of another value watched; the rest is the INI text.
#include "IniEntry.h"
#include "IniFile.h"
#include "IniText.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace
{
class TInput
{
public:
    TInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }

    QByteArray Field()
    {
        const std::size_t length = std::min<std::size_t>(Byte(), FSize - FPos);
        return Take(length);
    }

    QByteArray Rest() { return Take(FSize - FPos); }

private:
    QByteArray Take(std::size_t length)
    {
        const QByteArray bytes(reinterpret_cast<const char*>(FData + FPos), static_cast<qsizetype>(length));
        FPos += length;
        return bytes;
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

QString Text(const QByteArray& bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// What TIniFile::ReadString gives for the key.
std::optional<QString> ReadBack(const QByteArray& data, const QString& section, const QString& key)
{
    const std::optional<QString> value = TIniText(data).Value(section, key);
    return value ? std::optional<QString>(value->left(TIniFile::MaxValueLength)) : std::nullopt;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckWrite(const QByteArray& data, const QString& section, const QString& key, const QString& value,
                const QString& otherSection, const QString& otherKey)
{
    if (!IniSectionNameReadsBack(section) || !IniKeyNameReadsBack(key) || !IniValueReadsBack(value))
        return; // the writer refuses it
    TIniText text(data);
    text.SetValue(section, key, value);
    Check(ReadBack(text.Data(), section, key) == value);
    if (!SameName(section, otherSection) || !SameName(key, otherKey))
        Check(ReadBack(text.Data(), otherSection, otherKey) == ReadBack(data, otherSection, otherKey));
    const QStringList before = TIniText(data).Sections();
    const QStringList after = text.Sections();
    Check(after == before || (after.size() == before.size() + 1 && after.first(before.size()) == before &&
                              SameName(after.last(), section)));
}

void CheckErase(const QByteArray& data, const QString& section, const QString& otherSection, const QString& otherKey)
{
    TIniText text(data);
    text.EraseSection(section);
    for (const QString& name : text.Sections())
        Check(!SameName(name, section));
    if (!SameName(section, otherSection))
        Check(ReadBack(text.Data(), otherSection, otherKey) == ReadBack(data, otherSection, otherKey));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const bool namesUtf16 = flags & 1;
    const QString section = Text(input.Field(), namesUtf16);
    const QString key = Text(input.Field(), namesUtf16);
    static constexpr int Repeats[] = {1, 8, 64, 300};
    const QString value = Text(input.Field(), flags & 2).repeated(Repeats[(flags >> 2) & 3]);
    const QString otherSection = Text(input.Field(), namesUtf16);
    const QString otherKey = Text(input.Field(), namesUtf16);
    const QByteArray text = input.Rest();

    CheckWrite(text, section, key, value, otherSection, otherKey);
    CheckErase(text, section, otherSection, otherKey);
    return 0;
}
