/*
 * Exports one note into its folder as content.xml (the raw content), one attachment file per
 * resource, content.html (the page built from a base template) and an info file. The info file's
 * UpdateSequenceNum marks the export as current. Write keeps a fixed order: it first withdraws
 * that key from the info file, then writes the content, attachments and page, and only at the end
 * writes the info file with the new number. An export broken off midway therefore fails UpToDate
 * and is redone. FFolder, opened by the constructor, serves every call.
 */
#include "NoteHtmlExport.h"

#include "EdamTime.h"
#include "EnNoteHtml.h"
#include "Errors.h"
#include "EvernoteItem.h"
#include "ExportFile.h"
#include "FileRoutines.h"
#include "FormatSettings.h"
#include "HtmlEscape.h"
#include "IniEntry.h"
#include "IniFile.h"
#include "IniText.h"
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
    // A resource whose name comes back empty from SafeResourceFileName is named by its position;
    // the fourth resource, for example, gets "_resource_temp_3".
    return name.isEmpty() ? QStringLiteral("_resource_temp_%1").arg(position) : name;
}
} // namespace

const QString TNoteHtmlExport::DefaultBaseHtml =
    QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />"
                   "<title>%TITLE%</title></head>%BODY%</html>");

TNoteHtmlExport::TNoteHtmlExport(QString folder) : FFolder(std::move(folder)) {}

QString TNoteHtmlExport::PagePath() const
{
    return FFolder.FilePath(PageName);
}

QString TNoteHtmlExport::InfoPath() const
{
    return FFolder.FilePath(InfoName);
}

QString TNoteHtmlExport::ContentPath() const
{
    return FFolder.FilePath(ContentName);
}

bool TNoteHtmlExport::UpToDate(std::int32_t updateSequenceNum) const
{
    QByteArray info;
    // A page without a readable regular info file next to it counts as out of date, and so does an
    // info file without a page.
    if (!FFolder.IsRegularFile(PageName) || FFolder.Read(InfoName, info) != TFileReadStatus::Ok) {
        return false;
    }
    int value = -1;
    const std::optional<QString> text = TIniText(info).Value(InfoSection, UpdateSequenceNumKey);
    return text && TryStrToInt(*text, value) && value == updateSequenceNum;
}

void TNoteHtmlExport::WriteBlock(const QString& name, const evernote::edam::Data& data) const
{
    // Attachments are Cached: they are not synced one by one.
    FFolder.Write(
        name, [&](QIODevice& out) { TEvernoteItem::NoteDataResourceStream(data, out); }, TExportDurability::Cached);
}

TNoteHtmlExport::THashList
TNoteHtmlExport::WriteAttachments(const std::vector<evernote::edam::Resource>& resources) const
{
    // The digests of the data are worked out beside the writing: on a fast disk they would take longer than
    // the writes themselves.
    std::vector<QByteArray> blocks;
    // Only resources with data get a digest. This keeps blocks in the same order and count as
    // dataNames, which the pairing below relies on.
    for (const evernote::edam::Resource& resource : resources) {
        if (resource.__isset.data) {
            blocks.push_back(TEvernoteItem::ResourceBytes(resource.data));
        }
    }
    TParallelMd5 digests(std::move(blocks));
    QStringList dataNames;
    // The export's own file names go in before any attachment claims a name.
    TExportFileNames names{PageName, InfoName, ContentName};
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const evernote::edam::Resource& resource = resources[i];
        const QString name = names.Claim(AttachmentName(resource, i));
        // A resource without data has no file for its tags to show.
        if (resource.__isset.data) {
            dataNames.append(name);
            WriteBlock(name, resource.data);
        }
        if (resource.__isset.alternateData) {
            // The alternate-data and recognition blocks are written even for a resource without
            // data, under names derived from its claimed name.
            WriteBlock(AlternateDataFileName(name), resource.alternateData);
        }
        if (resource.__isset.recognition) {
            WriteBlock(RecognitionFileName(name), resource.recognition);
        }
    }
    // In list order, so that of two files with one digest the later is the one found.
    THashList hashes;
    const std::vector<QString> md5 = digests.Take();
    for (qsizetype i = 0; i < dataNames.size(); ++i) {
        // Digests are stored lowercased, and the lookup in Write lowercases too, so the case of a
        // hash in the page does not matter.
        hashes.insert(md5[static_cast<std::size_t>(i)].toLower(), dataNames.at(i));
    }
    return hashes;
}

QString TNoteHtmlExport::PageText(const evernote::edam::Note& note, const QString& baseHtml) const
{
    // An empty template falls back to DefaultBaseHtml. The title is HTML-escaped, while the body
    // comes from EnNoteToBody.
    QString page = baseHtml.isEmpty() ? DefaultBaseHtml : baseHtml;
    page = StrReplace(page, QStringLiteral("%TITLE%"), HtmlEscape(FromUtf8(note.title)), true, true);
    return StrReplace(page, QStringLiteral("%BODY%"), EnNoteToBody(FromUtf8(note.content)), true, true);
}

QByteArray TNoteHtmlExport::WithdrawInfo() const
{
    QByteArray info;
    QString error;
    const TFileReadStatus status = FFolder.Read(InfoName, info, &error);
    // Keys of its own that cannot be read must not be replaced by ours alone; anything but a regular file
    // there holds none and is replaced.
    if (status == TFileReadStatus::Failed || status == TFileReadStatus::TooLarge) {
        // An info file that exists but cannot be read whole stops the export before any file is
        // touched.
        throw EIniFileError(error);
    }
    TIniText text(info);
    bool named = false;
    // Every copy of the key is removed, so no leftover duplicate can vouch for the old export.
    while (text.RemoveKey(InfoSection, UpdateSequenceNumKey)) {
        named = true;
    }
    // The info file is rewritten only when a key was removed, and before any other file changes,
    // so a half-done export reads as out of date.
    if (named) {
        FFolder.Replace(InfoName, text.Data());
    }
    // The remaining keys go on to WriteInfo, so keys the export does not set are kept.
    return text.Data();
}

void TNoteHtmlExport::WriteInfo(QByteArray info, const evernote::edam::Note& note) const
{
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("CreateTime"), DateTimeToStr(EdamTimeToLocalDateTime(note.created))},
        {QStringLiteral("UpdateTime"), DateTimeToStr(EdamTimeToLocalDateTime(note.updated))},
        {QStringLiteral("ContentLength"), QString::number(note.contentLength)},
        {UpdateSequenceNumKey, QString::number(note.updateSequenceNum)}};
    TIniText text(std::move(info));
    for (const auto& [key, value] : values) {
        // Each value is checked before anything is written, so a value that would not read back
        // leaves the file without the sequence number.
        if (!IniValueReadsBack(value)) {
            throw EIniFileError(QStringLiteral("The info file cannot hold the value \"") + value + QLatin1Char('"'));
        }
        text.SetValue(InfoSection, key, value);
    }
    // One rewrite for all keys: each rewrite waits for the disk, and the file never holds half an update.
    FFolder.Replace(InfoName, text.Data());
}

QString TNoteHtmlExport::Write(const evernote::edam::Note& note, const QString& baseHtml) const
{
    QByteArray info = WithdrawInfo();
    // The content exactly as sent, whatever its encoding.
    FFolder.Write(ContentName, QByteArray::fromStdString(note.content), TExportDurability::Synced);
    QString page = PageText(note, baseHtml);
    if (note.__isset.resources) {
        const THashList hashes = WriteAttachments(note.resources);
        page = RewriteEnMedia(page, [&](const QString& hash) {
            // An unknown hash gives an empty name, for which RegularFileSize returns -1.
            const QString name = hashes.value(hash.toLower());
            return TAttachmentFile{name, FFolder.RegularFileSize(name)};
        });
    }
    page = RewriteEnCrypt(RewriteEnTodo(page));
    // The page is written only after the attachments it links to.
    FFolder.Write(PageName, page.toUtf8(), TExportDurability::Synced);
    // The info file comes last: its sequence number vouches for every file written above.
    WriteInfo(std::move(info), note);
    return PagePath();
}
