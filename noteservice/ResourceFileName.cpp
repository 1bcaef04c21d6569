/*
 * Turns an attachment's name from the service into one file name inside the export folder, and
 * hands out distinct names for a single export. SafeResourceFileName scans backward to the last
 * slash, rejecting bad characters only in the last part. The two companion-name functions derive
 * the alternate-data and recognition names. TExportFileNames::Claim reserves a name together with
 * both companions, so later claims never land on a name already given.
 */
#include "ResourceFileName.h"

namespace
{
// A high surrogate is lone when no low surrogate follows it, and a low surrogate is lone when no
// high surrogate precedes it, so index 0 can only be a lone low surrogate.
bool IsLoneSurrogate(const QString& name, qsizetype i)
{
    const QChar c = name.at(i);
    if (c.isHighSurrogate()) {
        return i + 1 >= name.size() || !name.at(i + 1).isLowSurrogate();
    }
    return c.isLowSurrogate() && (i == 0 || !name.at(i - 1).isHighSurrogate());
}

bool IsInvalidInName(const QString& name, qsizetype i)
{
    return name.at(i).isNull() || IsLoneSurrogate(name, i);
}

// The text from the name's last dot, the dot included; empty without a dot.
qsizetype ExtensionStart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name.size() : dot;
}
} // namespace

QString SafeResourceFileName(const QString& name)
{
    // From the last character toward the first: what stands before the last separator never matters.
    qsizetype start = 0;
    // For "a\0/b.png" the NUL lies before the last slash, so it is never reached and "b.png" is
    // returned.
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (IsInvalidInName(name, i)) {
            return QString();
        }
        if (name.at(i) == QLatin1Char('/')) {
            start = i + 1;
            break;
        }
    }
    const QString last = name.mid(start);
    // The limit counts UTF-8 bytes. So 100 two-byte characters (200 bytes) pass and 101 (202
    // bytes) fail.
    if (last == QStringLiteral(".") || last == QStringLiteral("..") ||
        last.toUtf8().size() > MaxResourceFileNameBytes) {
        return QString();
    }
    return last;
}

QString AlternateDataFileName(const QString& dataFileName)
{
    const qsizetype ext = ExtensionStart(dataFileName);
    return dataFileName.left(ext) + QStringLiteral(".AlternateData.") + dataFileName.mid(ext);
}

QString RecognitionFileName(const QString& dataFileName)
{
    return dataFileName + QStringLiteral(".Recognition");
}

TExportFileNames::TExportFileNames(std::initializer_list<QString> ownFiles) : FTaken(ownFiles) {}

bool TExportFileNames::Free(const QString& name) const
{
    // The candidate's own name is checked against companion names already taken too, because they
    // sit in the same set.
    return !FTaken.contains(name) && !FTaken.contains(AlternateDataFileName(name)) &&
           !FTaken.contains(RecognitionFileName(name));
}

QString TExportFileNames::Claim(const QString& name)
{
    QString candidate = name;
    const qsizetype ext = ExtensionStart(name);
    // Numbering starts at 2 and keeps the extension: with photo.jpg taken, photo (2).jpg is tried
    // next, then photo (3).jpg.
    for (int number = 2; !Free(candidate); ++number) {
        candidate = name.left(ext) + QStringLiteral(" (%1)").arg(number) + name.mid(ext);
    }
    // The three names are reserved together whatever data the caller later writes.
    FTaken.insert(candidate);
    FTaken.insert(AlternateDataFileName(candidate));
    FTaken.insert(RecognitionFileName(candidate));
    return candidate;
}
