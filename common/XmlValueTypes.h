#pragma once

#include <array>
#include <cstdint>

#include <QFont>
#include <QString>

// The kinds of value that the XML store records in a value element's "Type" attribute.
enum class TXMLNodeType
{
    xdtUnknown,
    xdtBinary,
    xdtBool,
    xdtCurrency,
    xdtDate,
    xdtDateTime,
    xdtExpandString,
    xdtFloat,
    xdtInt64,
    xdtInteger,
    xdtString,
    xdtTime,
    xdtLongword
};

// The "Type" attribute's text of each TXMLNodeType, indexed by it.
inline constexpr std::array<const char*, 13> XmlNodeTypeNames = {
    "unknown", "binary",  "bool", "currency", "date", "dateTime", "expandString",
    "float",   "longint", "int",  "string",   "time", "longword"};

// The text of a type's "Type" attribute.
QString XmlNodeTypeName(TXMLNodeType type);

// A window's state as the store keeps it.
enum TWindowState
{
    wsNormal,
    wsMinimized,
    wsMaximized
};

// A signed 64-bit fixed-point number with four decimal places.
struct TCurrency
{
    // The value times 10,000.
    std::int64_t Scaled = 0;
    bool operator==(const TCurrency&) const = default;
};

// A font as the store keeps it: the face, size and styles, and a colour that Qt keeps apart from the font
// (red in the low byte, then green and blue; negative numbers name system colours).
struct TFontSettings
{
    QFont Font;
    std::int32_t Color = 0;
};
