/*
 * Reads and writes a classic INI file, parsing its bytes with TIniText on every call. Reads load
 * through ReadRegularFile and treat any failure as an empty file. Each writer first validates its
 * entries with checkEntry, then loads with loadForChange, edits the text and saves it atomically.
 * A failure at any of these steps throws EIniFileError before anything is replaced. TryStrToInt
 * gives the reader's integer parsing.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "FormatSettings.h"
#include "IniEntry.h"
#include "IniText.h"
#include "RegularFileRead.h"

namespace
{
// This runs before the file is read, so a name or value the file cannot hold fails without
// touching the disk.
void checkEntry(const QString& section, const QString& ident, const QString& value)
{
    if (!IniSectionNameReadsBack(section) || !IniKeyNameReadsBack(ident)) {
        throw EIniFileError(QStringLiteral("The INI file cannot hold this name"));
    }
    if (!IniValueReadsBack(value)) {
        throw EIniFileError(QStringLiteral("The INI file cannot hold this value so that it reads back whole"));
    }
}

// Fails on empty input, such as "$" or a lone "-". The limit is checked after each digit, so the
// value stays far below 64-bit overflow.
bool parseDigits(QStringView digits, int base, quint64 limit, quint64& value)
{
    if (digits.isEmpty()) {
        return false;
    }
    value = 0;
    for (QChar c : digits) {
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts. In
        // base 16, 'B' or 'b' gives 11.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0) {
            return false;
        }
        value = value * base + static_cast<quint64>(digit);
        if (value > limit) {
            return false;
        }
    }
    return true;
}
} // namespace

bool TryStrToInt(const QString& text, int& value)
{
    // Surrounding whitespace is trimmed and the sign comes before any "$" or "0x", so " -$1 " is
    // accepted.
    QStringView rest = QStringView(text).trimmed();
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative || rest.startsWith(QLatin1Char('+'))) {
        rest = rest.mid(1);
    }
    quint64 magnitude = 0;
    if (rest.startsWith(QLatin1Char('$')) || rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Hexadecimal takes the full 32 bits: $FFFFFFFF is -1.
        if (!parseDigits(rest.mid(rest.startsWith(QLatin1Char('$')) ? 1 : 2), 16, 0xFFFFFFFFu, magnitude)) {
            return false;
        }
        // The magnitude is read as 32 raw bits. $FFFFFFFF, which is 4294967295, becomes -1, and
        // "-$FFFFFFFF" computes 0u - 0xFFFFFFFF, which is 1.
        const auto bits = static_cast<qint32>(static_cast<quint32>(magnitude));
        value = negative ? static_cast<int>(0u - static_cast<quint32>(bits)) : bits;
        return true;
    }
    // The negative limit is one larger, so "-2147483648" parses, while "2147483648" fails.
    if (!parseDigits(rest, 10, negative ? 2147483648u : 2147483647u, magnitude)) {
        return false;
    }
    // The value is negated in 64 bits, so a magnitude of 2147483648 does not overflow before it
    // becomes INT_MIN.
    value = negative ? static_cast<int>(-static_cast<qint64>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

TIniFile::TIniFile(const QString& fileName, TAccess access, qint64 readCap)
    : FFileName(fileName), FAccess(access), FReadCap(readCap)
{
}

QByteArray TIniFile::load() const
{
    // Whatever cannot be read (a FIFO, a device, a file far too large) reads as no file.
    QByteArray data;
    // The status is ignored. On any failure the data stays empty, so every key reads as its
    // default.
    ReadRegularFile(FFileName, data, nullptr, FReadCap);
    return data;
}

QByteArray TIniFile::loadForChange() const
{
    // A file that exists but cannot be read must not be replaced by one that holds only the new value.
    QByteArray data;
    QString error;
    const TFileReadStatus status = ReadRegularFile(FFileName, data, &error, FReadCap);
    // A missing file is acceptable here, because the write creates it.
    if (status != TFileReadStatus::Ok && status != TFileReadStatus::Missing) {
        throw EIniFileError(error);
    }
    return data;
}

void TIniFile::save(const QByteArray& data) const
{
    TAtomicWriteMode mode;
    if (FAccess == TAccess::OwnerOnly) {
        // Left unset for Shared access, so the mode comes from the umask or from the existing
        // file.
        mode.ForcedMode = 0600;
    }
    QString error;
    if (!WriteFileAtomically(FFileName, data, mode, &error)) {
        throw EIniFileError(error);
    }
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const std::optional<QString> value = TIniText(load()).Value(section, ident);
    // The cap also applies to the default, so a 3000-character default comes back as 2047
    // characters.
    return (value ? *value : defaultValue).left(MaxValueLength);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    int value = 0;
    // A missing key gives an empty text, which fails to parse, so the default is returned. A value
    // of " 42 " reads as 42.
    return TryStrToInt(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    // The default passes through as 1 or 0. A stored "2" reads as true, and a non-integer falls
    // back to the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSections() const
{
    return TIniText(load()).Sections();
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    checkEntry(section, ident, value);
    TIniText text(loadForChange());
    text.SetValue(section, ident, value);
    save(text.Data());
}

void TIniFile::WriteStrings(const QString& section, const QList<std::pair<QString, QString>>& values)
{
    // Every entry is checked before the file is read, so one bad entry stops the whole rewrite.
    for (const auto& [ident, value] : values) {
        checkEntry(section, ident, value);
    }
    TIniText text(loadForChange());
    for (const auto& [ident, value] : values) {
        text.SetValue(section, ident, value);
    }
    save(text.Data());
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    // The decimal text produced here reads back through TryStrToInt.
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value)
{
    WriteString(section, ident, DateTimeToStr(value));
}

void TIniFile::EraseSection(const QString& section)
{
    TIniText text(loadForChange());
    // The file is saved only when something was removed, so a missing section leaves the file and
    // its permissions untouched.
    if (text.EraseSection(section)) {
        save(text.Data());
    }
}

void TIniFile::EraseEmptySection(const QString& section)
{
    TIniText text(loadForChange());
    if (text.EraseEmptySection(section)) {
        save(text.Data());
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    TIniText text(loadForChange());
    // Names are trimmed the way the reader trims stored names. No checkEntry runs here, since
    // nothing new is written.
    if (text.RemoveKey(section.trimmed(), ident.trimmed())) {
        save(text.Data());
    }
}
