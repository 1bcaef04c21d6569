#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "DateTime.h"
#include "FormatSettings.h"
#include "XmlValueTypes.h"

// The texts in which the XML store keeps its values, and their reading back. The "Try" readers give false for
// a text that does not convert; the others raise EConvertError. Numbers and dates follow the given regional
// settings.

// "&", ">", "<" and the double quote as their entity texts, and back (the entity texts in any letter case).
QString EscapeXmlString(const QString& value);
QString UnescapeXmlString(const QString& text);

// Decimal, or hexadecimal after "$" or "0x", with an optional sign; blanks around the number are allowed.
bool TryTextToInt64(const QString& text, std::int64_t& value);
// The same within 0 to 4294967295.
bool TryTextToCardinal(const QString& text, std::uint32_t& value);

// Up to 15 significant digits, the regional decimal separator, no thousands separators, and an exponent for
// very large and very small magnitudes.
QString FloatToText(double value, const TFormatSettings& settings);
// A number with the regional decimal separator; "INF", "-INF" and "NAN" in any letter case as FloatToText
// writes them.
bool TryTextToFloat(const QString& text, double& value, const TFormatSettings& settings);

// Only the decimals needed, at most four.
QString CurrencyToText(TCurrency value, const TFormatSettings& settings);
// A number with at most 15 integer digits; decimals beyond the fourth are rounded half away from zero.
TCurrency TextToCurrency(const QString& text, const TFormatSettings& settings);

QString BoolToText(bool value);
// A number (not zero: True), or "True" or "False" in any letter case.
bool TextToBool(const QString& text, const TFormatSettings& settings);

QString WindowStateToText(TWindowState value);
bool TryTextToWindowState(const QString& text, TWindowState& value);

// Two uppercase hexadecimal digits per byte, "," between bytes, CR LF after every 16th byte's ",".
QString BinaryToText(const QByteArray& buffer);
// Reads such a text back, forgiving blanks, line breaks, lowercase digits and empty pieces; EConvertError for a
// piece that is not hexadecimal.
QByteArray TextToBinary(const QString& text);

// The text with every %NAME% of a set environment variable replaced by its value; others stay as written.
QString ExpandEnvironmentStrings(const QString& text);

// The short date format, its year always with four digits so that every date reads back as itself.
QString DateToText(TDateTime value, const TFormatSettings& settings);
// The date, and the long time after a blank unless it is exactly midnight.
QString DateTimeToText(TDateTime value, const TFormatSettings& settings);
QString TimeToText(TDateTime value, const TFormatSettings& settings);
// A date, a date and a time, or a time as the three writers above write them (a year of one or two digits
// is one of 1950 to 2049); numbers between the regional separators in the short date's order; or a
// date-time serial number.
TDateTime TextToDateTime(const QString& text, const TFormatSettings& settings);
