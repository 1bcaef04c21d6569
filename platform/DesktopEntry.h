#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Desktop entries (the files that tell the desktop which programs open which kinds of address) in the
// freedesktop.org desktop entry format.

// One argument of an Exec key as it stands in the file: quoted when it holds a character that the
// desktop entry format reserves, with its field-code percent signs doubled and the key file's string escapes
// applied.
QString DesktopExecArgument(const QString& argument);

// The program that an Exec value starts, as the desktop reads it: the first argument with the key file's
// escapes and the quoting undone. Empty when the value holds no well-formed first argument.
QString DesktopExecProgram(const QString& execValue);

// The value of a key of the "Desktop Entry" group in the entry's text, blanks around "=" ignored; nothing
// when the group or the key is missing. Keys compare exactly, so a localised key is another key.
std::optional<QString> DesktopEntryValue(const QByteArray& text, const QString& key);
