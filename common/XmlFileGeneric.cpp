/*
 * Maps a type kind onto the store's typed readers and writers, so that a caller holding a TValue
 * and its kind need not pick the method itself. Integer, Int64 and float kinds use their own
 * methods. Every char and string kind goes through the string pair, and enumerations go through
 * the bool pair. Class kinds go through the string-list or font group, chosen by what the TValue
 * holds. GetNodeType reads back the Type attribute that those writers record on each value
 * element.
 */
#include "Ostrel64.XmlFile.h"

#include <cstring>

namespace
{
// All six char and string kinds are stored the same way, as one escaped string, so one reader and
// one writer serve them all.
bool isStringKind(TTypeKind kind)
{
    switch (kind) {
    case TTypeKind::tkChar:
    case TTypeKind::tkString:
    case TTypeKind::tkWChar:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        return true;
    default:
        return false;
    }
}
} // namespace

// The index of the matching name is taken as the enum value, so XmlNodeTypeNames must list names
// in TXMLNodeType order. A recorded name that matches no entry gives xdtUnknown.
TXMLNodeType TXMLIniFileOstrel::GetNodeType(const QString& tagName, TXmlNode parentNode) const
{
    const TXmlNode element = FindChildNode(tagName, parentNode);
    const char* recorded = element ? element.attribute("Type").value() : "";
    for (std::size_t index = 0; index < XmlNodeTypeNames.size(); ++index) {
        if (std::strcmp(recorded, XmlNodeTypeNames[index]) == 0)
            return static_cast<TXMLNodeType>(index);
    }
    return TXMLNodeType::xdtUnknown;
}

// The default serves two roles: it is the fallback for a missing or unreadable element and, for
// class kinds, it is the object to fill. Kinds with no branch here return it unchanged.
TValue TXMLIniFileOstrel::ReadValue(const QString& tagName, const TValue& defaultValue, TTypeKind typeKind,
                                    TXmlNode parentNode) const
{
    if (typeKind == TTypeKind::tkInteger)
        return ReadInteger(tagName, defaultValue.AsInteger(), parentNode);
    if (isStringKind(typeKind))
        return ReadString(tagName, defaultValue.AsString(), parentNode);
    if (typeKind == TTypeKind::tkEnumeration)
        return ReadBool(tagName, defaultValue.AsBoolean(), parentNode);
    if (typeKind == TTypeKind::tkFloat)
        return ReadFloat(tagName, defaultValue.AsExtended(), parentNode);
    if (typeKind == TTypeKind::tkInt64)
        return ReadInt64(tagName, defaultValue.AsInt64(), parentNode);
    // The list or font that the default points at is filled in place, and the same TValue comes
    // back, now sharing the read contents.
    if (typeKind == TTypeKind::tkClass) {
        // Objects live under the current node, whatever parent was given.
        if (QStringList* strings = defaultValue.AsStrings())
            ReadStrings(tagName, *strings, {});
        else if (TFontSettings* font = defaultValue.AsFont())
            ReadFont(tagName, *font);
    }
    return defaultValue;
}

// Does the same as the overload above, but also hands the result back through getValue.
TValue TXMLIniFileOstrel::ReadValue(const QString& tagName, const TValue& defaultValue, TValue& getValue,
                                    TTypeKind typeKind, TXmlNode parentNode) const
{
    getValue = ReadValue(tagName, defaultValue, typeKind, parentNode);
    return getValue;
}

// Returns false only for a kind that has no writer. A class value holding neither a string list
// nor a font writes nothing yet still returns true.
bool TXMLIniFileOstrel::WriteValue(const QString& tagName, const TValue& value, TTypeKind typeKind, TXmlNode parentNode)
{
    if (typeKind == TTypeKind::tkInteger)
        WriteInteger(tagName, value.AsInteger(), parentNode);
    else if (isStringKind(typeKind))
        WriteString(tagName, value.AsString(), parentNode);
    else if (typeKind == TTypeKind::tkEnumeration)
        WriteBool(tagName, value.AsBoolean(), parentNode);
    else if (typeKind == TTypeKind::tkFloat)
        WriteFloat(tagName, value.AsExtended(), parentNode);
    else if (typeKind == TTypeKind::tkInt64)
        WriteInt64(tagName, value.AsInt64(), parentNode);
    else if (typeKind == TTypeKind::tkClass) {
        // Like the reader, the list or font group is written under the current node, not under
        // parentNode.
        if (const QStringList* strings = value.AsStrings())
            WriteStrings(tagName, *strings, {});
        else if (const TFontSettings* font = value.AsFont())
            WriteFont(tagName, *font);
    } else
        return false;
    return true;
}
