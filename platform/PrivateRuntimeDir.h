#pragma once

#include <QString>

// The user's private folder for process locks and local sockets: $XDG_RUNTIME_DIR/tempril, else
// $XDG_DATA_HOME/Tempril2/run, else /tmp/tempril-<uid>; the first whose path leaves room for a socket name
// within the 108 bytes of a socket address. The folder is created with mode 0700 when missing; an existing one
// must be a real folder owned by the user (its mode is tightened to 0700). The empty text when none qualifies.
QString PrivateRuntimeDir();

// The longest folder path, in bytes, that PrivateRuntimeDir accepts.
inline constexpr int MaxPrivateDirBytes = 56;

// A file name for the given text: "/" and NUL become "_"; a name longer than maxBytes in UTF-8 is cut and
// ends in "~" and 16 hexadecimal digits of its SHA-256, so that different long names stay apart.
QString BoundedFileName(const QString& name, int maxBytes);
