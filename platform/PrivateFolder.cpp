/*
 * Walks an absolute path one part at a time, calling mkdir with mode 0700 and ignoring each
 * result.
 */
#include "PrivateFolder.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

void MakePrivateFolderChain(const QString& path)
{
    QString partial;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        partial += QLatin1Char('/') + part;
        ::mkdir(QFile::encodeName(partial).constData(), 0700);
    }
}
