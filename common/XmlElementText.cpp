#include "XmlElementText.h"

#include <QList>

#include "Errors.h"

namespace
{
bool inRange(char32_t c, char32_t low, char32_t high)
{
    return c >= low && c <= high;
}

bool isNameStartChar(char32_t c)
{
    return c == ':' || c == '_' || inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') || inRange(c, 0xC0, 0xD6) ||
           inRange(c, 0xD8, 0xF6) || inRange(c, 0xF8, 0x2FF) || inRange(c, 0x370, 0x37D) || inRange(c, 0x37F, 0x1FFF) ||
           inRange(c, 0x200C, 0x200D) || inRange(c, 0x2070, 0x218F) || inRange(c, 0x2C00, 0x2FEF) ||
           inRange(c, 0x3001, 0xD7FF) || inRange(c, 0xF900, 0xFDCF) || inRange(c, 0xFDF0, 0xFFFD) ||
           inRange(c, 0x10000, 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || inRange(c, '0', '9') || c == 0xB7 ||
           inRange(c, 0x300, 0x36F) || inRange(c, 0x203F, 0x2040);
}

bool isText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Comments and processing instructions beside a text are no part of it.
bool isAside(pugi::xml_node node)
{
    return node.type() == pugi::node_comment || node.type() == pugi::node_pi;
}

// The element's only text or CDATA child; a null node when it has none.
pugi::xml_node textChild(pugi::xml_node element)
{
    pugi::xml_node text;
    for (pugi::xml_node child : element.children()) {
        if (isAside(child))
            continue;
        if (!isText(child) || text)
            throw EXmlError(
                QStringLiteral("Element \"%1\" holds more than a text").arg(QString::fromUtf8(element.name())));
        text = child;
    }
    return text;
}

// The Char production of XML 1.0.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || inRange(c, 0x20, 0xD7FF) || inRange(c, 0xE000, 0xFFFD) ||
           inRange(c, 0x10000, 0x10FFFF);
}

// A text that XML cannot hold, even as character references, would make a file that never reads again.
void checkXmlChars(const QString& text)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (!isXmlChar(c) || QChar::isSurrogate(c))
            throw EXmlError(
                QStringLiteral("XML cannot hold the character U+%1")
                    .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    }
}
// Text of blanks, tabs and line feeds alone is dropped on loading as the space between elements, unless it
// stands in a CDATA section. A text with a carriage return is written with a character reference (see the
// store's writer), which keeps it on loading.
pugi::xml_node_type textKindFor(const QString& text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            return pugi::node_pcdata;
    }
    return pugi::node_cdata;
}
} // namespace

bool IsValidXmlName(const QString& name)
{
    const QList<uint> codePoints = name.toUcs4();
    if (codePoints.isEmpty() || !isNameStartChar(codePoints.front()))
        return false;
    for (uint c : codePoints) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

QString ElementText(pugi::xml_node element)
{
    const pugi::xml_node text = textChild(element);
    return text ? QString::fromUtf8(text.value()) : QString();
}

void SetElementText(pugi::xml_node element, const QString& text)
{
    checkXmlChars(text);
    pugi::xml_node child = textChild(element);
    const pugi::xml_node_type kind = textKindFor(text);
    if (child && child.type() != kind) {
        element.remove_child(child);
        child = pugi::xml_node();
    }
    if (text.isEmpty()) {
        if (child)
            element.remove_child(child);
        return;
    }
    if (!child)
        child = element.append_child(kind);
    child.set_value(text.toUtf8().constData());
}
