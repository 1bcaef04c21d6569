#pragma once

#include <QString>

#include <pugixml.hpp>

// Whether the name is an XML 1.0 element name (Name production; ":" allowed).
bool IsValidXmlName(const QString& name);

// The text an element holds: empty without content, the one text or CDATA child otherwise; comments and
// processing instructions beside it do not count. EXmlError when the element holds anything else (child
// elements, several texts).
QString ElementText(pugi::xml_node element);
// Replaces the element's text; EXmlError when the element holds anything but one text, or the text holds a
// character that XML 1.0 cannot hold.
void SetElementText(pugi::xml_node element, const QString& text);

inline QString NodeName(pugi::xml_node node)
{
    return QString::fromUtf8(node.name());
}
