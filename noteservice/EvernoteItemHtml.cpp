// The export of a note item to HTML files.
#include "EvernoteItem.h"

#include "Errors.h"
#include "EvernoteFinder.h"
#include "FileRoutines.h"
#include "NoteHtmlExport.h"

namespace
{
// "<shard>-<user id>_<note GUID>" under the directory. The GUID comes from the service: a name that would
// reach out of the directory, or that no folder can carry, is refused.
QString ExportFolderPath(const QString& directory, const TEvernoteFinder& finder, const QString& guid)
{
    const QString name =
        finder.ShardId() + QLatin1Char('-') + QString::number(finder.UserId()) + QLatin1Char('_') + guid;
    if (name.contains(PathDelim) || name.contains(QChar(0)) || name.toUtf8().size() > 255) {
        throw ETemprilError(QStringLiteral("The note cannot have an export folder named \"") + name + QLatin1Char('"'));
    }
    return (directory.endsWith(PathDelim) ? directory : directory + PathDelim) + name;
}
} // namespace

QString TEvernoteItem::SaveHtml(const QString& ADirectory, const QString& ABaseHtml)
{
    // The folder is made before the up-to-date test: an info file is believed only in a folder of the user's
    // own that no one else may write in.
    const TNoteHtmlExport exporter(ExportFolderPath(ADirectory, *FParentEvernoteFinder, FGuid));
    if (exporter.UpToDate(FUpdateSequenceNum)) {
        return exporter.PagePath();
    }
    const INote note = NoteData(true, true, true, true);
    if (!note) {
        throw ETemprilError(QStringLiteral("The note could not be fetched."));
    }
    return exporter.Write(*note, ABaseHtml);
}
