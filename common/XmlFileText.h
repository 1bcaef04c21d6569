#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// The text of an XML file's bytes, in the encoding that its byte-order mark names, else the one its XML
// declaration names, else UTF-8; a leading byte-order mark is not part of it. EXmlError, naming the line, when
// no converter knows the encoding or the bytes are not valid in it.
QString DecodeXmlFile(const QByteArray& bytes);

// Raises EXmlError, with the parser's message and the line, unless the text is a well-formed XML 1.0 document.
void CheckWellFormedXml(const QString& text);

// Raises EXmlError, naming the line, when a text or attribute value of the well-formed UTF-8 document refers to
// an entity other than XML's own five (one that its document type declares or leaves to an outside file). The
// document keeps such a reference as plain text, so a rewrite would turn it into text that stands for nothing.
void CheckNoOwnEntityReferences(const QByteArray& utf8);

// The document as the store's file holds it: UTF-8, indented one tab per level. Texts and attribute values are
// escaped, a carriage return in them as a character reference; the declaration, document type, comments,
// processing instructions and CDATA sections keep their content as it is held, carriage returns included.
QByteArray XmlDocumentBytes(const pugi::xml_document& document);
