#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

#include <Types_types.h>

// One note written into its export folder: the content as the service sent it ("content.xml"), each
// attachment's data, alternate data and recognition data, the info file (".note.info") by which an export
// of the same update is later skipped, and the page ("content.html") made from the template.
class TNoteHtmlExport
{
public:
    // The template used when none is given.
    static const QString DefaultBaseHtml;

    explicit TNoteHtmlExport(QString folder);

    QString PagePath() const;
    QString InfoPath() const;
    QString ContentPath() const;

    // Whether the folder holds the page and an info file of this update.
    bool UpToDate(std::int32_t updateSequenceNum) const;
    // Makes the folder (one level) unless it is there; raises ETemprilError when no folder of its own stands
    // there afterwards (a link to a folder elsewhere counts as none).
    void MakeFolder() const;
    // Writes every file of the export and returns the page's path. Raises ETemprilError when an attachment
    // cannot be written, and EIniFileError when the info file cannot; a failed write of the content or the
    // page is not reported.
    QString Write(const evernote::edam::Note& note, const QString& baseHtml) const;

private:
    // Maps the MD5 of each data file (lowercase) to the file's path.
    using THashList = QHash<QString, QString>;

    QString FilePath(const QString& name) const;
    THashList WriteAttachments(const std::vector<evernote::edam::Resource>& resources) const;
    // Writes one data block as a file.
    void WriteBlock(const QString& path, const evernote::edam::Data& data) const;
    QString PageText(const evernote::edam::Note& note, const QString& baseHtml) const;
    void WriteInfo(const evernote::edam::Note& note) const;

    QString FFolder;
};
