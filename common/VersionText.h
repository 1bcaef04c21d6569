#pragma once

#include <QString>

// The program's file version, four numbers such as "1.0.0.0", from the version the build was made with.
QString GetExeFileVersion();
// The file version directly followed by suffix64 in a 64-bit build, else by suffix32.
QString GetVersionText(const QString& suffix64, const QString& suffix32);
// True in a 64-bit build.
bool IsBuild64();
