#include "XmlFileText.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <pugixml.hpp>

#include "Errors.h"

namespace
{
constexpr std::array<std::string_view, 5> PredefinedEntities = {"lt", "gt", "amp", "apos", "quot"};

// Where the first reference to an entity other than XML's own stands in a raw text or attribute value; npos
// when there is none. In a well-formed document every "&" there starts a reference that ends with ";".
size_t ownEntityReference(std::string_view raw)
{
    for (size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at + 1)) {
        const std::string_view name = raw.substr(at + 1, raw.find(';', at) - at - 1);
        if (!name.starts_with('#') && std::ranges::find(PredefinedEntities, name) == PredefinedEntities.end())
            return at;
    }
    return std::string_view::npos;
}

// Walks a document parsed in place without any conversion, so that every text and attribute value points into
// the file's own text, and finds the first reference to an entity of the document's own.
class TReferenceFinder : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata)
            look(node.value());
        for (pugi::xml_attribute attribute : node.attributes())
            look(attribute.value());
        return FFound == nullptr;
    }
    const char* FFound = nullptr;

private:
    void look(const char* raw)
    {
        const size_t at = FFound ? std::string_view::npos : ownEntityReference(raw);
        if (at != std::string_view::npos)
            FFound = raw + at;
    }
};

// The line, counted from 1, at an offset of the text; a line ends with a line feed, a carriage return, or both.
qsizetype lineAt(const QByteArray& text, qsizetype offset)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}
} // namespace

void CheckNoOwnEntityReferences(const QByteArray& utf8)
{
    QByteArray buffer = utf8;
    char* const start = buffer.data();
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer_inplace(start, static_cast<size_t>(buffer.size()),
                                                                       pugi::parse_minimal, pugi::encoding_utf8);
    if (!result)
        throw EXmlError(
            QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(result.description())).arg(result.offset));
    TReferenceFinder finder;
    document.traverse(finder);
    if (!finder.FFound)
        return;
    const qsizetype offset = finder.FFound - start;
    const QByteArray reference = utf8.mid(offset, utf8.indexOf(';', offset) + 1 - offset);
    throw EXmlError(QStringLiteral("The entity reference \"%1\" at line %2 cannot be kept: the store reads no "
                                   "entities but XML's own five and character references")
                        .arg(QString::fromUtf8(reference))
                        .arg(lineAt(utf8, offset)));
}
