#include "NoteHtmlExport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "EdamTime.h"
#include "EnNoteHtml.h"
#include "Errors.h"
#include "EvernoteItem.h"
#include "ExportFile.h"
#include "FileRoutines.h"
#include "FormatSettings.h"
#include "HtmlEscape.h"
#include "IniFile.h"
#include "ParallelMd5.h"
#include "ResourceFileName.h"
#include "StringRoutines.h"

namespace
{
const QString PageName = QStringLiteral("content.html");
const QString InfoName = QStringLiteral(".note.info");
const QString ContentName = QStringLiteral("content.xml");
const QString InfoSection = QStringLiteral("Note");
const QString UpdateSequenceNumKey = QStringLiteral("UpdateSequenceNum");

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString AttachmentName(const evernote::edam::Resource& resource, std::size_t position)
{
    const QString name = SafeResourceFileName(FromUtf8(resource.attributes.fileName));
    return name.isEmpty() ? QStringLiteral("_resource_temp_%1").arg(position) : name;
}
} // namespace

const QString TNoteHtmlExport::DefaultBaseHtml =
    QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />"
                   "<title>%TITLE%</title></head>%BODY%</html>");

TNoteHtmlExport::TNoteHtmlExport(QString folder) : FFolder(std::move(folder)) {}

QString TNoteHtmlExport::FilePath(const QString& name) const
{
    return FFolder + PathDelim + name;
}

QString TNoteHtmlExport::PagePath() const
{
    return FilePath(PageName);
}

QString TNoteHtmlExport::InfoPath() const
{
    return FilePath(InfoName);
}

QString TNoteHtmlExport::ContentPath() const
{
    return FilePath(ContentName);
}

bool TNoteHtmlExport::UpToDate(std::int32_t updateSequenceNum) const
{
    if (!IsFolderEntry(FFolder) || !IsRegularFileEntry(InfoPath()) || !IsRegularFileEntry(PagePath())) {
        return false;
    }
    return TIniFile(InfoPath()).ReadInteger(InfoSection, UpdateSequenceNumKey, -1) == updateSequenceNum;
}

void TNoteHtmlExport::MakeFolder() const
{
    ::mkdir(QFile::encodeName(FFolder).constData(), 0777);
    if (!IsFolderEntry(FFolder)) {
        throw ETemprilError(QStringLiteral("Cannot make the export folder \"") + FFolder + QLatin1Char('"'));
    }
}

void TNoteHtmlExport::WriteBlock(const QString& path, const evernote::edam::Data& data) const
{
    QString error;
    if (!WriteExportFile(
            path, [&](QIODevice& out) { TEvernoteItem::NoteDataResourceStream(data, out); }, &error)) {
        throw ETemprilError(error);
    }
}

TNoteHtmlExport::THashList
TNoteHtmlExport::WriteAttachments(const std::vector<evernote::edam::Resource>& resources) const
{
    // The digests of the data are worked out beside the writing: on a fast disk they would take longer than
    // the writes themselves.
    std::vector<QByteArray> blocks;
    for (const evernote::edam::Resource& resource : resources) {
        if (resource.__isset.data) {
            blocks.push_back(TEvernoteItem::ResourceBytes(resource.data));
        }
    }
    TParallelMd5 digests(std::move(blocks));
    QStringList dataPaths;
    TExportFileNames names{PageName, InfoName, ContentName};
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const evernote::edam::Resource& resource = resources[i];
        const QString name = names.Claim(AttachmentName(resource, i));
        // A resource without data has no file for its tags to show.
        if (resource.__isset.data) {
            dataPaths.append(FilePath(name));
            WriteBlock(dataPaths.last(), resource.data);
        }
        if (resource.__isset.alternateData) {
            WriteBlock(FilePath(AlternateDataFileName(name)), resource.alternateData);
        }
        if (resource.__isset.recognition) {
            WriteBlock(FilePath(RecognitionFileName(name)), resource.recognition);
        }
    }
    // In list order, so that of two files with one digest the later is the one found.
    THashList hashes;
    const std::vector<QString> md5 = digests.Take();
    for (qsizetype i = 0; i < dataPaths.size(); ++i) {
        hashes.insert(md5[static_cast<std::size_t>(i)].toLower(), dataPaths.at(i));
    }
    return hashes;
}

QString TNoteHtmlExport::PageText(const evernote::edam::Note& note, const QString& baseHtml) const
{
    QString page = baseHtml.isEmpty() ? DefaultBaseHtml : baseHtml;
    page = StrReplace(page, QStringLiteral("%TITLE%"), HtmlEscape(FromUtf8(note.title)), true, true);
    return StrReplace(page, QStringLiteral("%BODY%"), EnNoteToBody(FromUtf8(note.content)), true, true);
}

void TNoteHtmlExport::WriteInfo(const evernote::edam::Note& note) const
{
    RemoveUnlessRegular(InfoPath());
    // One rewrite for all keys: each rewrite waits for the disk, and the file never holds half an update.
    TIniFile(InfoPath())
        .WriteStrings(InfoSection,
                      {{QStringLiteral("CreateTime"), DateTimeToStr(EdamTimeToLocalDateTime(note.created))},
                       {QStringLiteral("UpdateTime"), DateTimeToStr(EdamTimeToLocalDateTime(note.updated))},
                       {QStringLiteral("ContentLength"), QString::number(note.contentLength)},
                       {UpdateSequenceNumKey, QString::number(note.updateSequenceNum)}});
}

QString TNoteHtmlExport::Write(const evernote::edam::Note& note, const QString& baseHtml) const
{
    // The content exactly as sent, whatever its encoding; a failed write of it is not reported.
    WriteExportFile(ContentPath(), QByteArray::fromStdString(note.content));
    QString page = PageText(note, baseHtml);
    if (note.__isset.resources) {
        const THashList hashes = WriteAttachments(note.resources);
        page = RewriteEnMedia(page, [&](const QString& hash) {
            const QString path = hashes.value(hash.toLower());
            return TAttachmentFile{path.mid(path.lastIndexOf(PathDelim) + 1), RegularFileSize(path)};
        });
    }
    page = RewriteEnCrypt(RewriteEnTodo(page));
    WriteInfo(note);
    WriteExportFile(PagePath(), page.toUtf8());
    return PagePath();
}
