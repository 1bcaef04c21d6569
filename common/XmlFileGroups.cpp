/*
 * Stores string lists and font settings as groups: one element whose child elements hold the parts
 * as ordinary typed values. A list is a Count element plus Item0 to ItemN-1. Writing rebuilds the
 * list through ResetGroup, so items beyond the new count do not survive. A font is Name, Size,
 * Color and one bool per style. Readers return without touching their target when the group
 * element is missing, and otherwise fall back, piece by piece, on what the target already holds.
 */
#include "Ostrel64.XmlFile.h"

#include <QHash>

#include "XmlElementText.h"
#include "XmlValueText.h"

namespace
{
// More lines than any real list holds. A planted count of two billion would otherwise have the reader
// append that many empty lines.
constexpr int MaxListCount = 1 << 20;

// Items are named by this prefix followed by their index counted from 0, for example Item0, Item1.
const QString ItemPrefix = QStringLiteral("Item");

// The first element of each "Item<n>" name under the list element, found in one pass, so that a long list
// reads in linear time.
QHash<QByteArray, TXmlNode> itemElements(TXmlNode list)
{
    QHash<QByteArray, TXmlNode> items;
    for (TXmlNode child : list.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QByteArray name(child.name());
        // Only the first element of a repeated name is kept, which is the one a lookup by name
        // through pugixml's child() would also find.
        if (name.startsWith("Item") && !items.contains(name))
            items.insert(name, child);
    }
    return items;
}
} // namespace

// Removes the element found by the name and then finds or adds one, leaving a group that has no
// old items in it.
TXmlNode TXMLIniFileOstrel::ResetGroup(const QString& tagName, TXmlNode parentNode)
{
    DeleteNode(tagName, parentNode);
    return FindOrAddChildNode(tagName, parentNode);
}

void TXMLIniFileOstrel::ReadStrings(const QString& tagName, QStringList& valueList, TXmlNode parentNode) const
{
    const TXmlNode list = FindChildNode(tagName, parentNode);
    if (!list)
        return;
    // The list is cleared only once the group exists, so a missing group leaves the caller's list
    // as it was.
    valueList.clear();
    // Count text that ReadInteger rejects reads as 0, and a negative count runs the loop no times,
    // so both give an empty list.
    const int count = std::min(ReadInteger(QStringLiteral("Count"), 0, list), MaxListCount);
    const QHash<QByteArray, TXmlNode> items = itemElements(list);
    for (int index = 0; index < count; ++index) {
        // A missing item still adds a line, so the list length always equals the count: Count 3
        // with only Item0 "a" and Item2 "c" reads as {"a", "", "c"}.
        const TXmlNode item = items.value((ItemPrefix + QString::number(index)).toUtf8());
        // WriteString escaped each item on the way in, so the item is unescaped here. ElementText
        // raises EXmlError for an item that holds child elements.
        valueList.append(item ? UnescapeXmlString(ElementText(item)) : QString());
    }
}

void TXMLIniFileOstrel::WriteStrings(const QString& tagName, const QStringList& valueList, TXmlNode parentNode)
{
    const TXmlNode list = ResetGroup(tagName, parentNode);
    // Count goes in before the items and is converted to int, matching what ReadStrings reads
    // back.
    WriteInteger(QStringLiteral("Count"), static_cast<int>(valueList.size()), list);
    for (qsizetype index = 0; index < valueList.size(); ++index)
        WriteString(ItemPrefix + QString::number(index), valueList[index], list);
}

namespace
{
// Pairs each style's element name with the QFont getter and setter for it, so that reading and
// writing loop over the four styles in the same way.
struct TFontStyle
{
    const char* Name;
    bool (QFont::*Get)() const;
    void (QFont::*Set)(bool);
};

constexpr TFontStyle FontStyles[] = {{"Bold", &QFont::bold, &QFont::setBold},
                                     {"Italic", &QFont::italic, &QFont::setItalic},
                                     {"Underline", &QFont::underline, &QFont::setUnderline},
                                     {"StrikeOut", &QFont::strikeOut, &QFont::setStrikeOut}};

// Points as a positive size, pixels as a negative one, the way the classic font size tells them apart.
int fontSize(const QFont& font)
{
    // For example, a 10-point font gives 10; a font sized in pixels has no point size, so 16
    // pixels gives -16.
    return font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
}

void setFontSize(QFont& font, int size)
{
    // Zero leaves the size as it was. The most negative int is skipped because negating it would
    // overflow.
    if (size > 0)
        font.setPointSize(size);
    else if (size < 0 && size > std::numeric_limits<int>::min())
        font.setPixelSize(-size);
}
} // namespace

void TXMLIniFileOstrel::ReadFont(const QString& tagName, TFontSettings& font) const
{
    // The font group is looked up under the current node.
    const TXmlNode element = FindChildNode(tagName, {});
    if (!element)
        return;
    // Each part falls back on the font's present value, so a group that lacks, say, Size keeps the
    // size the font already had.
    font.Font.setFamily(ReadString(QStringLiteral("Name"), font.Font.family(), element));
    setFontSize(font.Font, ReadInteger(QStringLiteral("Size"), fontSize(font.Font), element));
    font.Color = ReadInteger(QStringLiteral("Color"), font.Color, element);
    for (const TFontStyle& style : FontStyles) {
        if (ReadBool(QLatin1String(style.Name), (font.Font.*style.Get)(), element))
            (font.Font.*style.Set)(true);
    }
}

void TXMLIniFileOstrel::WriteFont(const QString& tagName, const TFontSettings& font)
{
    // The old group is removed and a fresh element appended, rather than found again, so no stale
    // parts are left. AppendElement raises EXmlError for an invalid tagName.
    DeleteNode(tagName, {});
    const TXmlNode element = AppendElement(FCurrentNode, tagName);
    WriteString(QStringLiteral("Name"), font.Font.family(), element);
    WriteInteger(QStringLiteral("Size"), fontSize(font.Font), element);
    WriteInteger(QStringLiteral("Color"), font.Color, element);
    for (const TFontStyle& style : FontStyles)
        WriteBool(QLatin1String(style.Name), (font.Font.*style.Get)(), element);
}
