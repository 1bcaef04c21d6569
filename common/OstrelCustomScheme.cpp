#include "OstrelCustomScheme.h"

#include "ProcessStart.h"
#include "Registry.h"
#include "ShellExecuteOpen.h"

#include <mutex>
#include <optional>

namespace
{
TOstrelCustomScheme::TPlatform DefaultPlatform()
{
    return {&RunningExecutablePath,
            [](const QString& file, const QString& parameters, bool threaded, const QString& operation) {
                return ShellExecuteOpen(file, parameters, threaded, operation);
            }};
}

std::mutex platformMutex;
TOstrelCustomScheme::TPlatform platform = DefaultPlatform();

TOstrelCustomScheme::TPlatform CurrentPlatform()
{
    const std::lock_guard guard(platformMutex);
    return platform;
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString AsciiLower(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

// Opens the parent without creating it and deletes one subkey; nothing when the parent does not exist.
std::optional<bool> DeleteBelow(TRegistry& registry, const QString& parent, const QString& subkey)
{
    if (!registry.OpenKey(parent, false))
        return std::nullopt;
    const bool deleted = registry.DeleteKey(subkey);
    registry.CloseKey();
    return deleted;
}
} // namespace

void TOstrelCustomScheme::SetPlatform(const TPlatform& replacement)
{
    const std::lock_guard guard(platformMutex);
    platform = replacement;
}

void TOstrelCustomScheme::ResetPlatform()
{
    SetPlatform(DefaultPlatform());
}

TOstrelCustomScheme::TOstrelCustomScheme(const QString& aCustomSchemeName, const QString& aUrl)
    : FCustomSchemeName(aCustomSchemeName), FUrl(aUrl)
{
}

QString TOstrelCustomScheme::CommandText(const QString& executablePath)
{
    return QStringLiteral("\"%1\" \"%2\"").arg(executablePath, QStringLiteral("%1"));
}

QString TOstrelCustomScheme::CommandKeyPath() const
{
    return FCustomSchemeName + QStringLiteral("\\shell\\open\\command");
}

void TOstrelCustomScheme::OpenUrl() const
{
    CurrentPlatform().ShellExecuteOpen(FUrl, QString(), true, QStringLiteral("open"));
}

bool TOstrelCustomScheme::RegSet()
{
    if (IsBlank(FCustomSchemeName))
        return false;
    TRegistry registry;
    if (!registry.OpenKey(FCustomSchemeName, true))
        return false;
    registry.WriteString(QString(), QStringLiteral("URL:%1 Protocol").arg(FCustomSchemeName));
    registry.WriteString(QStringLiteral("URL Protocol"), QString());
    registry.CloseKey();
    if (!registry.OpenKey(CommandKeyPath(), true))
        return false;
    registry.WriteString(QString(), CommandText(CurrentPlatform().ExecutablePath()));
    registry.CloseKey();
    return true;
}

bool TOstrelCustomScheme::RegExists()
{
    TRegistry registry;
    if (!registry.OpenKey(CommandKeyPath(), false))
        return false;
    const QString stored = registry.ReadString(QString());
    registry.CloseKey();
    return AsciiLower(stored) == AsciiLower(CommandText(CurrentPlatform().ExecutablePath()));
}

bool TOstrelCustomScheme::RegErase()
{
    if (IsBlank(FCustomSchemeName))
        return false;
    TRegistry registry;
    const QString scheme = FCustomSchemeName;
    const std::pair<QString, QString> steps[] = {
        {scheme + QStringLiteral("\\shell\\open"), QStringLiteral("command")},
        {scheme + QStringLiteral("\\shell"), QStringLiteral("open")},
        {scheme, QStringLiteral("shell")},
        {QString(), scheme},
    };
    bool result = false;
    for (const auto& [parent, subkey] : steps) {
        const std::optional<bool> deleted = DeleteBelow(registry, parent, subkey);
        if (!deleted)
            break;
        result = *deleted;
    }
    return result;
}
