/*
 * Resolves slash-separated location paths against the root element. A path not starting with "/"
 * is joined onto FCurrentLocationPath, and each step picks the first child element of that name.
 * FindNodeByPath and NodeExists only look. OpenNode also moves FCurrentNode and
 * FCurrentLocationPath, and can create missing steps as it goes.
 */
#include "Ostrel64.XmlFile.h"

#include "Errors.h"
#include "XmlElementText.h"

namespace
{
const QChar Slash = QLatin1Char('/');

// The steps of an absolute path ending with "/": the pieces between its first and its last "/".
QList<QStringView> stepsOf(const QString& absolutePath)
{
    // For example, "/a/b/" splits into "", "a", "b" and "", giving the steps a and b. "/" gives no
    // steps, which leads to the root element.
    QList<QStringView> pieces = QStringView(absolutePath).split(Slash);
    if (pieces.size() < 2)
        return {};
    return pieces.mid(1, pieces.size() - 2);
}

pugi::xml_node firstChildElement(pugi::xml_node parent, QStringView name)
{
    // An empty step, as in "/a//b/", finds nothing instead of letting pugixml match any name.
    if (name.isEmpty())
        return {};
    const QByteArray encoded = name.toUtf8();
    return parent.child(encoded.constData());
}
} // namespace

bool EndsWithSlash(const QString& s, qsizetype index)
{
    // The index is the length of the prefix examined; 0, or one past the end, gives false.
    return index >= 1 && index <= s.size() && s[index - 1] == Slash;
}

QString IncludeTrailingSlash(const QString& s)
{
    return EndsWithSlash(s, s.size()) ? s : s + Slash;
}

QString TXMLIniFileOstrel::ExpandLocationPath(const QString& path) const
{
    if (path.startsWith(Slash))
        return IncludeTrailingSlash(path);
    // For example, the current path "/a/" and the relative path "b" expand to "/a/b/".
    return IncludeTrailingSlash(IncludeTrailingSlash(FCurrentLocationPath) + path);
}

TXmlNode TXMLIniFileOstrel::FindNodeByPath(const QString& path) const
{
    const QString absolutePath = ExpandLocationPath(path);
    TXmlNode node = FRootNode;
    for (QStringView step : stepsOf(absolutePath)) {
        node = firstChildElement(node, step);
        if (!node)
            return {};
    }
    return node;
}

bool TXMLIniFileOstrel::NodeExists(const QString& locationPath) const
{
    return static_cast<bool>(FindNodeByPath(locationPath));
}

bool TXMLIniFileOstrel::OpenNode(const QString& locationPath, bool canCreate)
{
    const QString absolutePath = ExpandLocationPath(locationPath);
    TXmlNode node = FRootNode;
    for (QStringView step : stepsOf(absolutePath)) {
        TXmlNode child = firstChildElement(node, step);
        if (!child) {
            // The walk stops at the first missing step, leaving the current node and path
            // unchanged.
            if (!canCreate)
                return false;
            // Steps created here stay in the document even if a later step then raises EXmlError
            // on an invalid name.
            child = AppendElement(node, step.toString());
        }
        node = child;
    }
    FCurrentNode = node;
    // The expanded path is kept so that later relative paths join onto it.
    FCurrentLocationPath = absolutePath;
    return true;
}
