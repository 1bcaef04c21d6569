#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "DateTime.h"
#include "Errors.h"
#include "RegularFileRead.h"

// A write to an INI file that failed, or a name or value that the file cannot hold.
class EIniFileError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};

// A classic INI file read and written as the profile functions do: every call reads the file anew, and
// every write replaces it whole and atomically (see WriteFileAtomically), so an interrupted write leaves the
// old file or the new one. Section order is kept, a rewritten key keeps its place, a new key goes after the
// last key of its section and a new section at the end. A value reads back as at most 2,047 characters.
// Only a regular file of at most the read cap (DefaultFileReadCap unless given) is read, without blocking; a
// missing or unreadable file, or anything else in its place, reads as empty. A write goes through a symbolic
// link to its target.
class TIniFile
{
public:
    // Who may read the file. OwnerOnly makes the file 0600 when it is created and at every rewrite, for files
    // that hold secrets; Shared creates files by the umask and keeps the permissions of an existing file.
    enum class TAccess
    {
        Shared,
        OwnerOnly
    };

    static constexpr int MaxValueLength = 2047;

    // A cap below the default is for tests, which then need no file of tens of megabytes to come near it.
    explicit TIniFile(const QString& fileName, TAccess access = TAccess::Shared, qint64 readCap = DefaultFileReadCap);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // The value as a decimal or hexadecimal ("$" or "0x") 32-bit integer; the default when it is missing or is
    // no integer.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    // ReadInteger with the default's 0 or 1: any integer but 0 is True.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    // The section names in file order, each once.
    QStringList ReadSections() const;

    // The writers raise EIniFileError when the file exists but cannot be read or written, and when a name or
    // value would not read back as written (see IniEntry.h): the file is then left as it was.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Writes several keys of one section in a single rewrite, with the bytes that writing them one after
    // the other would leave; when one of them cannot be written, none is.
    void WriteStrings(const QString& section, const QList<std::pair<QString, QString>>& values);
    void WriteInteger(const QString& section, const QString& ident, int value);
    // "1" or "0".
    void WriteBool(const QString& section, const QString& ident, bool value);
    // The date-time as DateTimeToStr writes it (the locale's short date and long time).
    void WriteDateTime(const QString& section, const QString& ident, TDateTime value);
    // Removes the section with all its keys; a missing section changes nothing.
    void EraseSection(const QString& section);
    // Removes the section when it holds no line but blank ones (no key, no comment); otherwise changes nothing.
    void EraseEmptySection(const QString& section);
    // Removes the key from its section; a missing key changes nothing.
    void DeleteKey(const QString& section, const QString& ident);

private:
    QByteArray load() const;
    QByteArray loadForChange() const;
    void save(const QByteArray& data) const;

    QString FFileName;
    TAccess FAccess;
    qint64 FReadCap;
};

// A text as the profile functions' integer reader takes it: optional sign, then decimal digits or
// hexadecimal digits after "$" or "0x"; false when it is no 32-bit integer.
bool TryStrToInt(const QString& text, int& value);
