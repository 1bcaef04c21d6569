#pragma once

#include <QSet>
#include <QString>

// The longest attachment file name taken as it is, in UTF-8 bytes: what the file system allows, less room for
// the companion files' suffixes, a numbering suffix and the atomic writer's temporary name.
inline constexpr qsizetype MaxResourceFileNameBytes = 200;

// An attachment's file name as one name inside the export folder: the text after the last "/" (a name that
// holds a path gives its last part); empty, so that the attachment takes a temporary name, when that part
// holds a character no file name may hold here (NUL, a lone surrogate), is "." or "..", or is longer than
// MaxResourceFileNameBytes.
QString SafeResourceFileName(const QString& name);

// The name of an attachment's alternate-data file: the extension (from the last dot) replaced by
// ".AlternateData." and the extension, so photo.jpg gives photo.AlternateData..jpg; ".AlternateData."
// appended to a name without a dot.
QString AlternateDataFileName(const QString& dataFileName);
// The name of an attachment's recognition file: photo.jpg gives photo.jpg.Recognition.
QString RecognitionFileName(const QString& dataFileName);

// The file names given out during one export. The export's own files are taken from the start, and each
// attachment takes its data, alternate-data and recognition names together, so no attachment overwrites the
// page, the content, the info file or another attachment: a name already taken becomes "name (2).ext",
// "name (3).ext" and so on.
class TExportFileNames
{
public:
    TExportFileNames(std::initializer_list<QString> ownFiles);
    // The free name nearest to name, taken from now on.
    QString Claim(const QString& name);

private:
    bool Free(const QString& name) const;

    QSet<QString> FTaken;
};
