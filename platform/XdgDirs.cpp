/*
 * Works out the XDG base folders from the environment, and uses fixed folders when a variable is
 * unset, empty or relative.
 */
#include "XdgDirs.h"

#include <QDir>

QString XdgBaseDir(const char* name, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    if (fallbackUnderHome.isEmpty())
        return QString();
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

QString XdgDataHome()
{
    return XdgBaseDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString XdgConfigHome()
{
    return XdgBaseDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QStringList XdgDataDirs()
{
    QStringList dirs;
    // Empty entries from doubled or trailing colons are dropped and relative ones ignored, so
    // "a::/usr/share" yields only /usr/share.
    for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    }
    // The defaults are used only when no absolute entry is left; they are never added to a partial
    // list.
    if (dirs.isEmpty())
        dirs = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}
