#include "XmlFileText.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <memory>
#include <string_view>

#include <iconv.h>

#include "Errors.h"

namespace
{
// What the first bytes of a file tell of its encoding: a byte-order mark, or the "<" (and "?") of its first
// markup in a form of UTF-16 or UTF-32, whose declaration can then only repeat that.
struct TSignature
{
    std::string_view Bytes;
    const char* Encoding;
    bool IsMark;
};

constexpr TSignature Signatures[] = {
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8", true},
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE", true},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE", true},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE", true},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE", true},
    {std::string_view("\x3C\x00\x00\x00", 4), "UTF-32LE", false},
    {std::string_view("\x00\x00\x00\x3C", 4), "UTF-32BE", false},
    {std::string_view("\x3C\x00\x3F\x00", 4), "UTF-16LE", false},
    {std::string_view("\x00\x3C\x00\x3F", 4), "UTF-16BE", false},
};

// Room enough for any XML declaration that names an encoding.
constexpr qsizetype DeclarationScan = 1024;

// The encoding that the declaration of an ASCII-compatible file names; UTF-8 without one.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    // Only the XML name rule for encodings reaches the converter: no path, no conversion option.
    static const QRegularExpression encodingName(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(DeclarationScan)));
    if (!match.hasMatch())
        return "UTF-8";
    const QString name = match.captured(1) + match.captured(2);
    if (!encodingName.match(name).hasMatch())
        throw EXmlError(QStringLiteral("The encoding name \"%1\" is not valid (line 1)").arg(name));
    return name.toLatin1();
}

struct TConverterClose
{
    void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};
using TConverter = std::unique_ptr<void, TConverterClose>;

TConverter openConverter(const QByteArray& encoding)
{
    const iconv_t converter = iconv_open("UTF-16LE", encoding.constData());
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw EXmlError(
            QStringLiteral("No converter knows the encoding \"%1\" (line 1)").arg(QString::fromLatin1(encoding)));
    return TConverter(converter);
}

QString fromUtf16Le(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

[[noreturn]] void throwInvalid(const QByteArray& decoded, const QByteArray& encoding)
{
    const qsizetype line = fromUtf16Le(decoded).count(QLatin1Char('\n')) + 1;
    throw EXmlError(
        QStringLiteral("The bytes at line %1 are not valid %2").arg(line).arg(QString::fromLatin1(encoding)));
}

// The bytes as text, converted strictly: no byte is skipped or replaced. A shift state left open at the end
// needs no closing, since the text written (UTF-16) has none.
QString convert(std::string_view bytes, const QByteArray& encoding)
{
    const TConverter converter = openConverter(encoding);
    QByteArray out(static_cast<qsizetype>(bytes.size()) * 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    qsizetype done = 0;
    for (;;) {
        char* outPos = out.data() + done;
        size_t outLeft = static_cast<size_t>(out.size() - done);
        const size_t result = iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPos, &outLeft);
        const int error = errno;
        done = outPos - out.data();
        if (result != static_cast<size_t>(-1))
            break;
        if (error != E2BIG)
            throwInvalid(out.left(done), encoding);
        out.resize(out.size() * 2);
    }
    out.truncate(done);
    return fromUtf16Le(out);
}
} // namespace

QString DecodeXmlFile(const QByteArray& bytes)
{
    const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
    for (const TSignature& signature : Signatures) {
        if (all.starts_with(signature.Bytes))
            return convert(signature.IsMark ? all.substr(signature.Bytes.size()) : all, signature.Encoding);
    }
    return convert(all, declaredEncoding(bytes));
}
