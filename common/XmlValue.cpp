/*
 * Converts the one alternative a TValue holds to the kind a caller asks for, raising EConvertError
 * through invalidCast when it does not convert. AsInt64 alone decides which alternatives count as
 * integers; AsInteger narrows its result, and AsExtended and AsBoolean fall back to it, so a
 * string or an empty value fails in each of them. The object accessors give null rather than
 * raising.
 */
#include "XmlValue.h"

#include <cmath>
#include <limits>

#include "Errors.h"

namespace
{
[[noreturn]] void invalidCast(const char* kind)
{
    throw EConvertError(QStringLiteral("The value cannot be taken as ") + QLatin1String(kind));
}
} // namespace

std::int64_t TValue::AsInt64() const
{
    if (const int* v = std::get_if<int>(&FData))
        return *v;
    if (const std::int64_t* v = std::get_if<std::int64_t>(&FData))
        return *v;
    if (const bool* v = std::get_if<bool>(&FData))
        return *v ? 1 : 0;
    // Example: 3.0 gives 3, while 2.5 and 1e19 raise; 2^63 is exactly a double, so the bound
    // comparisons are exact.
    if (const double* v = std::get_if<double>(&FData)) {
        // Whole numbers only, and only those that an Int64 holds (2^63 itself is out of range).
        if (std::trunc(*v) == *v && *v >= -9223372036854775808.0 && *v < 9223372036854775808.0)
            return static_cast<std::int64_t>(*v);
    }
    invalidCast("an integer");
}

int TValue::AsInteger() const
{
    const std::int64_t value = AsInt64();
    // Example: an Int64 of 3,000,000,000 is above 2,147,483,647 and raises.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        invalidCast("a 32-bit integer");
    return static_cast<int>(value);
}

double TValue::AsExtended() const
{
    if (const double* v = std::get_if<double>(&FData))
        return *v;
    return static_cast<double>(AsInt64());
}

bool TValue::AsBoolean() const
{
    if (const bool* v = std::get_if<bool>(&FData))
        return *v;
    // The double is tested before AsInt64, which would refuse 0.5; here 0.5 is True.
    if (std::holds_alternative<double>(FData))
        return AsExtended() != 0.0;
    return AsInt64() != 0;
}

QString TValue::AsString() const
{
    if (const QString* v = std::get_if<QString>(&FData))
        return *v;
    invalidCast("a string");
}

QStringList* TValue::AsStrings() const
{
    const TObject* object = std::get_if<TObject>(&FData);
    QStringList* const* strings = object ? std::get_if<QStringList*>(object) : nullptr;
    return strings ? *strings : nullptr;
}

TFontSettings* TValue::AsFont() const
{
    const TObject* object = std::get_if<TObject>(&FData);
    TFontSettings* const* font = object ? std::get_if<TFontSettings*>(object) : nullptr;
    return font ? *font : nullptr;
}
