#pragma once

#include <QString>
#include <QStringList>

// The folder a base-directory variable names, or HOME's fallback below it when the variable is unset or
// relative (the base-directory rules ignore a relative one); empty when there is no fallback either.
QString XdgBaseDir(const char* name, const QString& fallbackUnderHome);
// $XDG_DATA_HOME, else ~/.local/share.
QString XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
QString XdgConfigHome();
// The absolute folders of $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
QStringList XdgDataDirs();
