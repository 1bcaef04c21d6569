#pragma once

#include "Errors.h"

#include <QJsonObject>
#include <QString>

// A registry file that cannot be read or written.
class ERegistryError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};

// A small registry of keys, each holding string values (the empty name is the key's default value) and
// subkeys, kept in one file of the user's. Key paths are relative to the root and separated by "\"; key
// names compare without regard to the case of ASCII letters. Every change replaces the file atomically.
class TRegistry
{
public:
    // The registry of the user's class registrations: $XDG_CONFIG_HOME/Tempril2/classes.json.
    static QString DefaultFilePath();

    explicit TRegistry(const QString& filePath = DefaultFilePath());

    // Opens the key at the path, creating what is missing when canCreate is set. False when it does not exist
    // (and may not be created). Raises ERegistryError when the file cannot be read or written.
    bool OpenKey(const QString& path, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return FOpen; }

    // Values of the open key. A missing value reads as the empty text.
    QString ReadString(const QString& name) const;
    bool ValueExists(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    // Deletes a subkey of the open key (the root when no key is open) with everything below it; false when it
    // does not exist.
    bool DeleteKey(const QString& name);

private:
    QJsonObject Load() const;
    void Save(const QJsonObject& root) const;

    QString FFilePath;
    QStringList FCurrentPath; // the open key's names as stored
    bool FOpen = false;
};
