#pragma once

#include <QByteArray>
#include <QString>

// The text of an XML file's bytes, in the encoding that its byte-order mark names, else the one its XML
// declaration names, else UTF-8; a leading byte-order mark is not part of it. EXmlError, naming the line, when
// no converter knows the encoding or the bytes are not valid in it.
QString DecodeXmlFile(const QByteArray& bytes);

// Raises EXmlError, with the parser's message and the line, unless the text is a well-formed XML 1.0 document.
void CheckWellFormedXml(const QString& text);
