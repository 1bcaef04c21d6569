#include "XmlFileText.h"

#include <QXmlStreamReader>

#include "Errors.h"

void CheckWellFormedXml(const QString& text)
{
    // The DOM library takes much that XML forbids (a bare "&", undefined entities, a second document
    // element, duplicate attributes); a conforming reader decides first.
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        throw EXmlError(QStringLiteral("%1 (line %2, column %3)")
                            .arg(reader.errorString())
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber()));
}
