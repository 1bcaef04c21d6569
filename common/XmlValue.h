#pragma once

#include <cstdint>
#include <variant>

#include <QString>
#include <QStringList>

#include "XmlValueTypes.h"

// What a caller says a generic value is, when it asks the XML store to read or write it.
enum class TTypeKind
{
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure
};

// A value of one of the few kinds that the XML store reads and writes generically. Objects (a string list, a
// font) are held by pointer and not owned: reading fills the object the value points to.
class TValue
{
public:
    using TObject = std::variant<QStringList*, TFontSettings*>;

    TValue() = default;
    TValue(int value) : FData(value) {}
    TValue(std::int64_t value) : FData(value) {}
    TValue(double value) : FData(value) {}
    TValue(bool value) : FData(value) {}
    TValue(const QString& value) : FData(value) {}
    TValue(QStringList* object) : FData(TObject(object)) {}
    TValue(TFontSettings* object) : FData(TObject(object)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(FData); }
    // The value as the asked kind; EConvertError when it holds nothing that converts. Numbers convert among
    // themselves (a float only when it is whole), a Boolean is 0 or 1 and a number is True when not zero.
    int AsInteger() const;
    std::int64_t AsInt64() const;
    double AsExtended() const;
    bool AsBoolean() const;
    QString AsString() const;
    // The string list or font held, or null when the value holds another kind of thing.
    QStringList* AsStrings() const;
    TFontSettings* AsFont() const;
    bool IsObject() const { return std::holds_alternative<TObject>(FData); }

    bool operator==(const TValue&) const = default;

private:
    std::variant<std::monostate, int, std::int64_t, double, bool, QString, TObject> FData;
};
