#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include "DateTime.h"
#include "XmlValue.h"
#include "XmlValueTypes.h"

class QTreeWidget;
class QWidget;

// An element of the store's document; a null node stands for "none" (as a result) and for "the current node"
// (as a parent argument).
using TXmlNode = pugi::xml_node;

// Typed named values in one XML file, kept the way an INI file keeps keys in sections: a section is an
// element reached by a location path below the document element ("/a/b/"), a value is a child element of its
// section named by its tag, holding the value's text and its kind in a "Type" attribute.
//
// Every operation that takes a parent works on the current node when given a null node. Readers raise
// EXmlError where the element holds anything but one text, and EConvertError where a Boolean, currency,
// date-time or byte-array text does not convert; the other number readers give their default instead.
class TXMLIniFileOstrel
{
public:
    // Opens the file, or creates it at once holding an empty element "root" (an empty name: a store in
    // memory only). EXmlError when the file cannot be read, does not parse, refers to an entity other than XML's
    // own in a text or attribute value (which a rewrite could not keep), or cannot be created.
    explicit TXMLIniFileOstrel(const QString& fileName);
    // A store over a document given as bytes; it has no file name and so never saves. EXmlError when the bytes
    // do not parse or refer to an entity other than XML's own.
    static std::unique_ptr<TXMLIniFileOstrel> FromBytes(const QByteArray& content);
    // Saves a changed document first when AutoUpdate is on; an error while saving is logged, since a
    // destructor cannot raise.
    ~TXMLIniFileOstrel();
    TXMLIniFileOstrel(const TXMLIniFileOstrel&) = delete;
    TXMLIniFileOstrel& operator=(const TXMLIniFileOstrel&) = delete;

    TXmlNode CurrentNode() const { return FCurrentNode; }
    const QString& CurrentLocationPath() const { return FCurrentLocationPath; }
    TXmlNode RootNode() const { return FRootNode; }
    pugi::xml_document& XMLDocument() { return FXML; }
    QString RootNodeName() const;
    bool AutoUpdate() const { return FAutoUpdate; }
    void SetAutoUpdate(bool value) { FAutoUpdate = value; }
    const QString& FileName() const { return FFileName; }
    // Whether the document changed since it was loaded or last saved.
    bool Modified() const { return FModified; }

    // Writes the document to its file when it changed and has a file name; EXmlError when it cannot.
    void UpdateFile();
    // The whole document as the file holds it: declaration, elements indented one tab per level.
    QByteArray SaveToBytes() const;

    // Makes the element at the path current; missing steps are appended when canCreate is set (a step that
    // is no XML name then raises EXmlError, leaving the elements made before it). False when it is missing.
    bool OpenNode(const QString& locationPath, bool canCreate);
    void CloseNode() {}
    bool NodeExists(const QString& locationPath) const;

    TXmlNode ChildNodeByName(const QString& tagName, TXmlNode parentNode = {}) const;
    // Appends a new child element, also when one of that name exists; null when it cannot be made.
    TXmlNode CreateNode(const QString& tagName, TXmlNode parentNode = {});
    TXmlNode CreateNodeOrExists(const QString& tagName, TXmlNode parentNode = {});
    // Removes the first child of that name; false only when removing failed.
    bool DeleteNode(const QString& tagName, TXmlNode parentNode = {});
    // Appends the names of all child nodes (of every kind, as pugixml names them) to strings.
    void GetNodeNames(QStringList& strings, TXmlNode parentNode = {}) const;
    bool HasChildNodes(TXmlNode parentNode = {}) const;
    // The child node at the index; EXmlError when there is none.
    TXmlNode ChildNodes(int index, TXmlNode parentNode = {}) const;
    int ChildNodesCount(TXmlNode parentNode = {}) const;

    // Typed values (see the class comment for errors).
    QString ReadString(const QString& tagName, const QString& defaultValue, TXmlNode parentNode = {}) const;
    QString ReadExpandString(const QString& tagName, const QString& defaultValue, TXmlNode parentNode = {}) const;
    int ReadInteger(const QString& tagName, int defaultValue, TXmlNode parentNode = {}) const;
    std::int64_t ReadInt64(const QString& tagName, std::int64_t defaultValue, TXmlNode parentNode = {}) const;
    std::uint32_t ReadCardinal(const QString& tagName, std::uint32_t defaultValue, TXmlNode parentNode = {}) const;
    bool ReadBool(const QString& tagName, bool defaultValue, TXmlNode parentNode = {}) const;
    double ReadFloat(const QString& tagName, double defaultValue, TXmlNode parentNode = {}) const;
    TCurrency ReadCurrency(const QString& tagName, TCurrency defaultValue, TXmlNode parentNode = {}) const;
    TDateTime ReadDate(const QString& tagName, TDateTime defaultValue, TXmlNode parentNode = {}) const;
    TDateTime ReadDateTime(const QString& tagName, TDateTime defaultValue, TXmlNode parentNode = {}) const;
    TDateTime ReadTime(const QString& tagName, TDateTime defaultValue, TXmlNode parentNode = {}) const;
    TWindowState ReadWindowState(const QString& tagName, TWindowState defaultValue, TXmlNode parentNode = {}) const;
    void ReadBinaryData(const QString& tagName, QByteArray& buffer, TXmlNode parentNode = {}) const;
    // A missing list leaves valueList as it was.
    void ReadStrings(const QString& tagName, QStringList& valueList, TXmlNode parentNode = {}) const;
    // Works under the current node; styles that read False are not taken away.
    void ReadFont(const QString& tagName, TFontSettings& font) const;
    void ReadFormPosition(QWidget* form, TXmlNode parentNode = {}) const;
    void ReadListViewColumnWidth(QTreeWidget* listView, TXmlNode parentNode = {}) const;
    TValue ReadValue(const QString& tagName, const TValue& defaultValue, TTypeKind typeKind,
                     TXmlNode parentNode = {}) const;
    // As the first form; the value read is also handed back in getValue.
    TValue ReadValue(const QString& tagName, const TValue& defaultValue, TValue& getValue, TTypeKind typeKind,
                     TXmlNode parentNode = {}) const;
    // The kind recorded in the value element's "Type"; xdtUnknown when the element, the attribute or a known
    // type name is missing.
    TXMLNodeType GetNodeType(const QString& tagName, TXmlNode parentNode = {}) const;

    void WriteString(const QString& tagName, const QString& value, TXmlNode parentNode = {});
    void WriteExpandString(const QString& tagName, const QString& value, TXmlNode parentNode = {});
    void WriteInteger(const QString& tagName, int value, TXmlNode parentNode = {});
    void WriteInt64(const QString& tagName, std::int64_t value, TXmlNode parentNode = {});
    void WriteCardinal(const QString& tagName, std::uint32_t value, TXmlNode parentNode = {});
    void WriteBool(const QString& tagName, bool value, TXmlNode parentNode = {});
    void WriteFloat(const QString& tagName, double value, TXmlNode parentNode = {});
    void WriteCurrency(const QString& tagName, TCurrency value, TXmlNode parentNode = {});
    void WriteDate(const QString& tagName, TDateTime value, TXmlNode parentNode = {});
    void WriteDateTime(const QString& tagName, TDateTime value, TXmlNode parentNode = {});
    void WriteTime(const QString& tagName, TDateTime value, TXmlNode parentNode = {});
    void WriteWindowState(const QString& tagName, TWindowState value, TXmlNode parentNode = {});
    void WriteBinaryData(const QString& tagName, const QByteArray& buffer, TXmlNode parentNode = {});
    void WriteStrings(const QString& tagName, const QStringList& valueList, TXmlNode parentNode = {});
    void WriteFont(const QString& tagName, const TFontSettings& font);
    void WriteFormPosition(QWidget* form, TXmlNode parentNode = {});
    void WriteListViewColumnWidth(QTreeWidget* listView, TXmlNode parentNode = {});
    // False when the kind has no writer.
    bool WriteValue(const QString& tagName, const TValue& value, TTypeKind typeKind, TXmlNode parentNode = {});

private:
    TXMLIniFileOstrel();
    void createEmpty();
    void loadFromBytes(const QByteArray& content);
    void startAtRoot();

    QString ExpandLocationPath(const QString& path) const;
    TXmlNode FindNodeByPath(const QString& path) const;
    TXmlNode NodeOrCurrent(TXmlNode parentNode) const { return parentNode ? parentNode : FCurrentNode; }
    TXmlNode FindChildNode(const QString& tagName, TXmlNode parentNode) const;
    TXmlNode FindOrAddChildNode(const QString& tagName, TXmlNode parentNode);
    TXmlNode AppendElement(TXmlNode parent, const QString& tagName);
    // The value element's text, or nothing when the element is missing.
    std::optional<QString> ValueText(const QString& tagName, TXmlNode parentNode) const;
    void WriteValueText(const QString& tagName, const QString& text, TXMLNodeType type, TXmlNode parentNode);
    void SetTypeAttribute(const QString& tagName, TXMLNodeType type, TXmlNode parentNode);
    TXmlNode ResetGroup(const QString& tagName, TXmlNode parentNode);

    TXmlNode FCurrentNode;
    QString FCurrentLocationPath;
    TXmlNode FRootNode;
    pugi::xml_document FXML;
    bool FAutoUpdate = true;
    QString FFileName;
    bool FModified = false;
};

// True when index (counted from 1) lies within s and the character there is "/".
bool EndsWithSlash(const QString& s, qsizetype index);
// s with a "/" added unless it already ends with one; the empty string gives "/".
QString IncludeTrailingSlash(const QString& s);
