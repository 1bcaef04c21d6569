/*
 * Keeps a tree of keys in one JSON file. Each key is an object whose "keys" member holds named
 * subkeys and whose "values" member holds named strings. Every call reloads the file. Every change
 * rebuilds the path from the changed key up to the root and saves the whole file again. Between
 * calls only the open key's stored path is kept. Subkey names match ignoring ASCII case; value
 * names match exactly.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace
{
const QString KeysField = QStringLiteral("keys");
const QString ValuesField = QStringLiteral("values");

QString AsciiLower(const QString& text)
{
    QString lower = text;
    // Only A to Z are folded, so any other letter must match exactly.
    for (QChar& c : lower) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lower;
}

// The stored name of the subkey that matches the name, or the empty text.
QString FindSubkey(const QJsonObject& key, const QString& name)
{
    const QJsonObject keys = key.value(KeysField).toObject();
    const QString wanted = AsciiLower(name);
    // When several stored names fold to the same text, the first in iteration order is returned.
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (AsciiLower(it.key()) == wanted)
            return it.key();
    }
    return QString();
}

QJsonObject KeyAt(const QJsonObject& root, const QStringList& path)
{
    QJsonObject key = root;
    // A missing key on the way gives an empty object, so reads under a vanished key find no
    // values.
    for (const QString& name : path)
        key = key.value(KeysField).toObject().value(name).toObject();
    return key;
}

// Puts the changed key back into its parents, from the deepest up.
QJsonObject ReplaceKey(const QJsonObject& parent, const QStringList& path, const QJsonObject& changed)
{
    // Example: path [A, B] sets B inside A's keys to changed, then A inside the root's keys,
    // keeping every sibling key and value on the way.
    if (path.isEmpty())
        return changed;
    QJsonObject keys = parent.value(KeysField).toObject();
    keys.insert(path.first(), ReplaceKey(keys.value(path.first()).toObject(), path.mid(1), changed));
    QJsonObject result = parent;
    result.insert(KeysField, keys);
    return result;
}
} // namespace

QString TRegistry::DefaultFilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Tempril2/classes.json");
}

TRegistry::TRegistry(const QString& filePath) : FFilePath(filePath) {}

QJsonObject TRegistry::Load() const
{
    QFile file(FFilePath);
    // A missing file reads as an empty tree, so the first write creates it.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw ERegistryError(QStringLiteral("Cannot read %1: %2").arg(FFilePath, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ERegistryError(QStringLiteral("Cannot read %1: %2").arg(FFilePath, error.errorString()));
    return document.object();
}

void TRegistry::Save(const QJsonObject& root) const
{
    QDir().mkpath(QFileInfo(FFilePath).path());
    QSaveFile file(FFilePath);
    const QByteArray bytes = QJsonDocument(root).toJson();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERegistryError(QStringLiteral("Cannot write %1: %2").arg(FFilePath, file.errorString()));
}

bool TRegistry::OpenKey(const QString& path, bool canCreate)
{
    CloseKey();
    QJsonObject root = Load();
    QStringList stored;
    bool created = false;
    QJsonObject key = root;
    // Backslashes separate names and empty parts are skipped, so an empty path opens the root.
    for (const QString& name : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        QString found = FindSubkey(key, name);
        // After the first missing name, key is empty, so every later name is missing too and keeps
        // the spelling given.
        if (found.isEmpty()) {
            if (!canCreate)
                return false;
            found = name;
            created = true;
        }
        stored.append(found);
        // found is the stored spelling, so this exact lookup follows the case-insensitive match.
        key = key.value(KeysField).toObject().value(found).toObject();
    }
    // The file is written only when a key was added; opening an existing path leaves it untouched.
    if (created)
        Save(ReplaceKey(root, stored, key));
    FCurrentPath = stored;
    FOpen = true;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FOpen = false;
}

QString TRegistry::ReadString(const QString& name) const
{
    const QJsonValue value = KeyAt(Load(), FCurrentPath).value(ValuesField).toObject().value(name);
    // A missing value reads as the empty text; a value of any other JSON type raises.
    if (!value.isUndefined() && !value.isString())
        throw ERegistryError(QStringLiteral("The value \"%1\" is not a string").arg(name));
    return value.toString();
}

bool TRegistry::ValueExists(const QString& name) const
{
    // The value name is compared exactly, letter case included, unlike subkey names.
    return KeyAt(Load(), FCurrentPath).value(ValuesField).toObject().contains(name);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    const QJsonObject root = Load();
    QJsonObject key = KeyAt(root, FCurrentPath);
    QJsonObject values = key.value(ValuesField).toObject();
    // insert replaces an existing value of the same name.
    values.insert(name, value);
    key.insert(ValuesField, values);
    Save(ReplaceKey(root, FCurrentPath, key));
}

bool TRegistry::DeleteKey(const QString& name)
{
    const QJsonObject root = Load();
    QJsonObject key = KeyAt(root, FCurrentPath);
    const QString found = FindSubkey(key, name);
    // Only a direct child can be deleted. A name with a backslash returns false and leaves the
    // file unchanged.
    if (found.isEmpty() || name.contains(QLatin1Char('\\')))
        return false;
    QJsonObject keys = key.value(KeysField).toObject();
    // Removing the member drops the subkey together with all its subkeys and values.
    keys.remove(found);
    key.insert(KeysField, keys);
    Save(ReplaceKey(root, FCurrentPath, key));
    return true;
}
