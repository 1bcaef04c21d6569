#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

#include <Types_types.h>

#include "ExportFile.h"

// One note written into its export folder: the content as the service sent it ("content.xml"), each
// attachment's data, alternate data and recognition data, the info file (".note.info") by which an export
// of the same update is later skipped, and the page ("content.html") made from the template.
class TNoteHtmlExport
{
public:
    // The template used when none is given.
    static const QString DefaultBaseHtml;

    // Makes the folder (one level) unless it is there and holds it open for the export; raises ETemprilError
    // when no folder of the user's own, in which no one else may write, stands there afterwards (see
    // TExportFolder).
    explicit TNoteHtmlExport(QString folder);

    QString PagePath() const;
    QString InfoPath() const;
    QString ContentPath() const;

    // Whether the folder holds the page and an info file of this update.
    bool UpToDate(std::int32_t updateSequenceNum) const;
    // Writes every file of the export and returns the page's path. The info file is written last, once the
    // content, the attachments and the page were written whole, and from the start of the export it no longer
    // names an update, so an export that fails leaves nothing that reads as up to date. Raises ETemprilError
    // when a file cannot be written, and EIniFileError when the info file cannot be read or cannot hold the
    // values.
    QString Write(const evernote::edam::Note& note, const QString& baseHtml) const;

private:
    // Maps the MD5 of each data file (lowercase) to the file's name.
    using THashList = QHash<QString, QString>;

    THashList WriteAttachments(const std::vector<evernote::edam::Resource>& resources) const;
    // Writes one data block as a file.
    void WriteBlock(const QString& name, const evernote::edam::Data& data) const;
    QString PageText(const evernote::edam::Note& note, const QString& baseHtml) const;
    // The info file's text without the update it named, written back when it named one.
    QByteArray WithdrawInfo() const;
    void WriteInfo(QByteArray info, const evernote::edam::Note& note) const;

    TExportFolder FFolder;
};
