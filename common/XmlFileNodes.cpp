/*
 * Finds, adds, removes and counts the children of a node, with parentNode resolved through
 * NodeOrCurrent. Lookups by name return the first element child of that name. Adding goes through
 * AppendElement, which checks the name and sets FModified, as DeleteNode does on removal, so that
 * UpdateFile writes the change. CreateNode and CreateNodeOrExists turn AppendElement's EXmlError
 * into a null node. The index-based and counting methods walk every child node, not only elements.
 */
#include "Ostrel64.XmlFile.h"

#include "Errors.h"
#include "XmlElementText.h"

TXmlNode TXMLIniFileOstrel::AppendElement(TXmlNode parent, const QString& tagName)
{
    // pugixml takes a name as given, so the name is checked here to keep the written file
    // well-formed.
    if (!IsValidXmlName(tagName))
        throw EXmlError(QStringLiteral("\"%1\" is no valid element name").arg(tagName));
    TXmlNode element = parent.append_child(tagName.toUtf8().constData());
    // pugixml returns a null node when the parent cannot hold an element child, for example when
    // it is null or a text node.
    if (!element)
        throw EXmlError(QStringLiteral("Element \"%1\" cannot be added here").arg(tagName));
    FModified = true;
    return element;
}

TXmlNode TXMLIniFileOstrel::FindChildNode(const QString& tagName, TXmlNode parentNode) const
{
    // No element can bear an empty name; pugixml would take it for "any name".
    if (tagName.isEmpty())
        return {};
    return NodeOrCurrent(parentNode).child(tagName.toUtf8().constData());
}

// Returns the first element of that name if there is one. Otherwise it appends a new one and, like
// AppendElement, raises EXmlError on a bad name.
TXmlNode TXMLIniFileOstrel::FindOrAddChildNode(const QString& tagName, TXmlNode parentNode)
{
    const TXmlNode found = FindChildNode(tagName, parentNode);
    return found ? found : AppendElement(NodeOrCurrent(parentNode), tagName);
}

TXmlNode TXMLIniFileOstrel::ChildNodeByName(const QString& tagName, TXmlNode parentNode) const
{
    return FindChildNode(tagName, parentNode);
}

TXmlNode TXMLIniFileOstrel::CreateNode(const QString& tagName, TXmlNode parentNode)
{
    try {
        // A new element is appended even when one of that name already exists.
        return AppendElement(NodeOrCurrent(parentNode), tagName);
    } catch (const EXmlError&) {
        return {};
    }
}

TXmlNode TXMLIniFileOstrel::CreateNodeOrExists(const QString& tagName, TXmlNode parentNode)
{
    const TXmlNode found = FindChildNode(tagName, parentNode);
    return found ? found : CreateNode(tagName, parentNode);
}

bool TXMLIniFileOstrel::DeleteNode(const QString& tagName, TXmlNode parentNode)
{
    const TXmlNode found = FindChildNode(tagName, parentNode);
    // An element that is already absent counts as deleted. Only the first element of that name is
    // removed.
    if (!found)
        return true;
    if (!NodeOrCurrent(parentNode).remove_child(found))
        return false;
    FModified = true;
    return true;
}

void TXMLIniFileOstrel::GetNodeNames(QStringList& strings, TXmlNode parentNode) const
{
    // Names are appended to the caller's list without clearing it, one for every child node,
    // comments and text included.
    for (TXmlNode child : NodeOrCurrent(parentNode).children())
        strings.append(NodeName(child));
}

bool TXMLIniFileOstrel::HasChildNodes(TXmlNode parentNode) const
{
    return static_cast<bool>(NodeOrCurrent(parentNode).first_child());
}

TXmlNode TXMLIniFileOstrel::ChildNodes(int index, TXmlNode parentNode) const
{
    // Counts child nodes of every kind, as ChildNodesCount does. A negative index or one past the
    // end raises EXmlError.
    int position = 0;
    for (TXmlNode child : NodeOrCurrent(parentNode).children()) {
        if (position++ == index)
            return child;
    }
    throw EXmlError(QStringLiteral("No child node at index %1").arg(index));
}

int TXMLIniFileOstrel::ChildNodesCount(TXmlNode parentNode) const
{
    int count = 0;
    for ([[maybe_unused]] TXmlNode child : NodeOrCurrent(parentNode).children())
        ++count;
    return count;
}
