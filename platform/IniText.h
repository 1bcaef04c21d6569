#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of an INI file and the profile functions' reading of it: "[name]" lines open sections, "key=value"
// lines hold values (names and values trimmed of blanks and tabs, a value in matching single or double
// quotes taken without them), lines starting with ";" and every other line are kept untouched. Line ends
// may be CR LF, LF or CR. Names compare without regard to case; of duplicate sections and keys the first
// one counts. Changes rewrite only the lines they touch.
class TIniText
{
public:
    explicit TIniText(QByteArray data);

    const QByteArray& Data() const { return FData; }

    // The value of a key in the first section of that name; nothing when either is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The section names in file order, each name once.
    QStringList Sections() const;

    // Rewrites the key's line in place, or adds it after the section's last key, or adds the section at the end.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Removes every section of that name with all its lines; false when there was none.
    bool EraseSection(const QString& section);
    // Removes every section of that name that holds no line but blank ones; false when there was none.
    bool EraseEmptySection(const QString& section);
    // Removes the key's line from the first section of that name; false when there was none.
    bool RemoveKey(const QString& section, const QString& key);

private:
    QByteArray lineEnd() const;

    QByteArray FData;
};
