#include "IniFile.h"

#include <QFile>

#include "AtomicFile.h"
#include "FormatSettings.h"
#include "IniText.h"

namespace
{
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

void checkNames(const QString& section, const QString& ident, const QString& value)
{
    const QString key = ident.trimmed();
    if (section.trimmed().isEmpty() || key.isEmpty() || hasLineBreak(section) || hasLineBreak(ident) ||
        hasLineBreak(value) || ident.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('[')) ||
        key.startsWith(QLatin1Char(';'))) {
        throw EIniFileError(QStringLiteral("The INI file cannot hold this name or value"));
    }
}

bool parseDigits(QStringView digits, int base, quint64 limit, quint64& value)
{
    if (digits.isEmpty()) {
        return false;
    }
    value = 0;
    for (QChar c : digits) {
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
        const auto bits = static_cast<qint32>(static_cast<quint32>(magnitude));
        value = negative ? static_cast<int>(0u - static_cast<quint32>(bits)) : bits;
        return true;
    }
    if (!parseDigits(rest, 10, negative ? 2147483648u : 2147483647u, magnitude)) {
        return false;
    }
    value = negative ? static_cast<int>(-static_cast<qint64>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

TIniFile::TIniFile(const QString& fileName, TAccess access) : FFileName(fileName), FAccess(access) {}

QByteArray TIniFile::load() const
{
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QByteArray TIniFile::loadForChange() const
{
    // A file that exists but cannot be read must not be replaced by one that holds only the new value.
    QFile file(FFileName);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EIniFileError(QStringLiteral("Cannot read \"") + FFileName + QStringLiteral("\": ") + file.errorString());
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw EIniFileError(QStringLiteral("Cannot read \"") + FFileName + QStringLiteral("\": ") + file.errorString());
    }
    return data;
}

void TIniFile::save(const QByteArray& data) const
{
    TAtomicWriteMode mode;
    if (FAccess == TAccess::OwnerOnly) {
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
    return (value ? *value : defaultValue).left(MaxValueLength);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    int value = 0;
    return TryStrToInt(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSections() const
{
    return TIniText(load()).Sections();
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    checkNames(section, ident, value);
    TIniText text(loadForChange());
    text.SetValue(section.trimmed(), ident.trimmed(), value);
    save(text.Data());
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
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
    if (text.EraseSection(section)) {
        save(text.Data());
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    TIniText text(loadForChange());
    if (text.RemoveKey(section.trimmed(), ident.trimmed())) {
        save(text.Data());
    }
}
