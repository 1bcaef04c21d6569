/*
 * Stores typed values as the text of a child element, marking each with a Type attribute that
 * names its kind. Each reader finds the first element of the name, takes its text through
 * ElementText and converts it, falling back on the default when the element is missing and, for
 * converters that can reject text, when the text does not parse. Each writer formats the value,
 * replaces the element's text through SetElementText, sets FModified and then records the Type.
 * Floats, currency, dates and times use FormatSettings() both ways, so text written under one set
 * of settings is read back under the current one.
 */
#include "Ostrel64.XmlFile.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "XmlElementText.h"
#include "XmlValueText.h"

QString XmlNodeTypeName(TXMLNodeType type)
{
    // The enum value indexes the name table directly.
    return QLatin1String(XmlNodeTypeNames[static_cast<std::size_t>(type)]);
}

// A missing element gives nullopt, which callers keep apart from an element with empty text. An
// element holding child elements raises EXmlError through ElementText.
std::optional<QString> TXMLIniFileOstrel::ValueText(const QString& tagName, TXmlNode parentNode) const
{
    const TXmlNode element = FindChildNode(tagName, parentNode);
    if (!element)
        return std::nullopt;
    return ElementText(element);
}

void TXMLIniFileOstrel::SetTypeAttribute(const QString& tagName, TXMLNodeType type, TXmlNode parentNode)
{
    // This can add an empty element when none exists, and it overwrites any Type already there.
    TXmlNode element = FindOrAddChildNode(tagName, parentNode);
    pugi::xml_attribute attribute = element.attribute("Type");
    if (!attribute)
        attribute = element.append_attribute("Type");
    attribute.set_value(XmlNodeTypeNames[static_cast<std::size_t>(type)]);
    FModified = true;
}

void TXMLIniFileOstrel::WriteValueText(const QString& tagName, const QString& text, TXMLNodeType type,
                                       TXmlNode parentNode)
{
    // The text is set before the type, so when SetElementText raises EXmlError, on other content
    // in the element or a character XML cannot hold, no Type is recorded.
    SetElementText(FindOrAddChildNode(tagName, parentNode), text);
    FModified = true;
    SetTypeAttribute(tagName, type, parentNode);
}

QString TXMLIniFileOstrel::ReadString(const QString& tagName, const QString& defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    // A present but empty element gives an empty string, not the default.
    return text ? UnescapeXmlString(*text) : defaultValue;
}

QString TXMLIniFileOstrel::ReadExpandString(const QString& tagName, const QString& defaultValue,
                                            TXmlNode parentNode) const
{
    return ExpandEnvironmentStrings(ReadString(tagName, defaultValue, parentNode));
}

int TXMLIniFileOstrel::ReadInteger(const QString& tagName, int defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    int value = 0;
    // Text that TryStrToInt rejects gives the default, just as a missing element does.
    return text && TryStrToInt(*text, value) ? value : defaultValue;
}

std::int64_t TXMLIniFileOstrel::ReadInt64(const QString& tagName, std::int64_t defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    std::int64_t value = 0;
    return text && TryTextToInt64(*text, value) ? value : defaultValue;
}

std::uint32_t TXMLIniFileOstrel::ReadCardinal(const QString& tagName, std::uint32_t defaultValue,
                                              TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    std::uint32_t value = 0;
    return text && TryTextToCardinal(*text, value) ? value : defaultValue;
}

bool TXMLIniFileOstrel::ReadBool(const QString& tagName, bool defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    // TextToBool has no failure result here, so a present element always yields its conversion and
    // never the default; the currency and date-time readers below work the same way.
    return text ? TextToBool(*text, FormatSettings()) : defaultValue;
}

double TXMLIniFileOstrel::ReadFloat(const QString& tagName, double defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    double value = 0;
    return text && TryTextToFloat(*text, value, FormatSettings()) ? value : defaultValue;
}

TCurrency TXMLIniFileOstrel::ReadCurrency(const QString& tagName, TCurrency defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    return text ? TextToCurrency(*text, FormatSettings()) : defaultValue;
}

TDateTime TXMLIniFileOstrel::ReadDate(const QString& tagName, TDateTime defaultValue, TXmlNode parentNode) const
{
    // Dates and times are both read by the date-time parser, whatever part of the value was
    // written.
    return ReadDateTime(tagName, defaultValue, parentNode);
}

TDateTime TXMLIniFileOstrel::ReadDateTime(const QString& tagName, TDateTime defaultValue, TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    return text ? TextToDateTime(*text, FormatSettings()) : defaultValue;
}

TDateTime TXMLIniFileOstrel::ReadTime(const QString& tagName, TDateTime defaultValue, TXmlNode parentNode) const
{
    return ReadDateTime(tagName, defaultValue, parentNode);
}

TWindowState TXMLIniFileOstrel::ReadWindowState(const QString& tagName, TWindowState defaultValue,
                                                TXmlNode parentNode) const
{
    const std::optional<QString> text = ValueText(tagName, parentNode);
    // This starting value only initialises the output; the default is returned whenever parsing
    // fails.
    TWindowState value = wsNormal;
    return text && TryTextToWindowState(*text, value) ? value : defaultValue;
}

void TXMLIniFileOstrel::ReadBinaryData(const QString& tagName, QByteArray& buffer, TXmlNode parentNode) const
{
    // The buffer is cleared first, so a missing element leaves it empty rather than unchanged.
    buffer.clear();
    if (const std::optional<QString> text = ValueText(tagName, parentNode))
        buffer = TextToBinary(*text);
}

void TXMLIniFileOstrel::WriteString(const QString& tagName, const QString& value, TXmlNode parentNode)
{
    // The value is escaped here and unescaped again by ReadString.
    WriteValueText(tagName, EscapeXmlString(value), TXMLNodeType::xdtString, parentNode);
}

void TXMLIniFileOstrel::WriteExpandString(const QString& tagName, const QString& value, TXmlNode parentNode)
{
    WriteString(tagName, value, parentNode);
    // The element is first written as a plain string, then its Type is changed. The value is
    // stored unexpanded; ReadExpandString expands it on reading.
    SetTypeAttribute(tagName, TXMLNodeType::xdtExpandString, parentNode);
}

void TXMLIniFileOstrel::WriteInteger(const QString& tagName, int value, TXmlNode parentNode)
{
    WriteValueText(tagName, QString::number(value), TXMLNodeType::xdtInteger, parentNode);
}

void TXMLIniFileOstrel::WriteInt64(const QString& tagName, std::int64_t value, TXmlNode parentNode)
{
    WriteValueText(tagName, QString::number(value), TXMLNodeType::xdtInt64, parentNode);
}

void TXMLIniFileOstrel::WriteCardinal(const QString& tagName, std::uint32_t value, TXmlNode parentNode)
{
    WriteValueText(tagName, QString::number(value), TXMLNodeType::xdtLongword, parentNode);
}

void TXMLIniFileOstrel::WriteBool(const QString& tagName, bool value, TXmlNode parentNode)
{
    WriteValueText(tagName, BoolToText(value), TXMLNodeType::xdtBool, parentNode);
}

void TXMLIniFileOstrel::WriteFloat(const QString& tagName, double value, TXmlNode parentNode)
{
    WriteValueText(tagName, FloatToText(value, FormatSettings()), TXMLNodeType::xdtFloat, parentNode);
}

void TXMLIniFileOstrel::WriteCurrency(const QString& tagName, TCurrency value, TXmlNode parentNode)
{
    WriteValueText(tagName, CurrencyToText(value, FormatSettings()), TXMLNodeType::xdtCurrency, parentNode);
}

void TXMLIniFileOstrel::WriteDate(const QString& tagName, TDateTime value, TXmlNode parentNode)
{
    WriteValueText(tagName, DateToText(value, FormatSettings()), TXMLNodeType::xdtDate, parentNode);
}

void TXMLIniFileOstrel::WriteDateTime(const QString& tagName, TDateTime value, TXmlNode parentNode)
{
    WriteValueText(tagName, DateTimeToText(value, FormatSettings()), TXMLNodeType::xdtDateTime, parentNode);
}

void TXMLIniFileOstrel::WriteTime(const QString& tagName, TDateTime value, TXmlNode parentNode)
{
    WriteValueText(tagName, TimeToText(value, FormatSettings()), TXMLNodeType::xdtTime, parentNode);
}

void TXMLIniFileOstrel::WriteWindowState(const QString& tagName, TWindowState value, TXmlNode parentNode)
{
    // The element is recorded with the string type, so GetNodeType reports it as a string.
    // ReadWindowState parses the text back.
    WriteValueText(tagName, WindowStateToText(value), TXMLNodeType::xdtString, parentNode);
}

void TXMLIniFileOstrel::WriteBinaryData(const QString& tagName, const QByteArray& buffer, TXmlNode parentNode)
{
    // The text comes from BinaryToText, and ReadBinaryData turns it back with TextToBinary.
    WriteValueText(tagName, BinaryToText(buffer), TXMLNodeType::xdtBinary, parentNode);
}
