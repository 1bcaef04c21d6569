#include "XmlFileText.h"

#include <string>

namespace
{
void appendCharacterReference(std::string& out, unsigned char c)
{
    out += "&#";
    out += std::to_string(c);
    out += ';';
}

// A carriage return in a text would come back as a line feed, since XML normalises line ends on reading; it is
// written as a character reference, as is any other control character but the tab and the line feed.
std::string escapedText(const char* value)
{
    std::string out;
    for (const char* p = value; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c < 0x20 && c != '\t' && c != '\n')
            appendCharacterReference(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// An attribute value's tabs and line ends would come back as blanks on reading, so every control character is
// written as a character reference.
std::string escapedAttribute(const char* value)
{
    std::string out;
    for (const char* p = value; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 0x20)
            appendCharacterReference(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Escapes every text and attribute value in place, so that the library can write the whole document unescaped:
// the declaration, document type, comments, processing instructions and CDATA sections then go out exactly as
// they are held, carriage returns included.
class TEscaper : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata)
            node.set_value(escapedText(node.value()).c_str());
        for (pugi::xml_attribute attribute : node.attributes())
            attribute.set_value(escapedAttribute(attribute.value()).c_str());
        return true;
    }
};

class TByteWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override
    {
        FBytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    QByteArray FBytes;
};
} // namespace

QByteArray XmlDocumentBytes(const pugi::xml_document& document)
{
    pugi::xml_document escaped;
    escaped.reset(document);
    TEscaper escaper;
    escaped.traverse(escaper);
    TByteWriter writer;
    escaped.save(writer, "\t", pugi::format_indent | pugi::format_no_declaration | pugi::format_no_escapes,
                 pugi::encoding_utf8);
    return writer.FBytes;
}
