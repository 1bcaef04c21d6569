// A write that may only take an empty place: it never replaces a file, whether the file was there first or is
// reached through a link.
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A file that cannot be opened reads as "<missing>", so a missing file never matches the expected
// content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Forced mode 0600 together with KeepExisting; the second test checks those bits on the new file.
TAtomicWriteMode KeepExisting()
{
    TAtomicWriteMode mode;
    mode.ForcedMode = 0600;
    mode.KeepExisting = true;
    return mode;
}
} // namespace

TEST(AtomicFileKeepExisting, AnExistingFileStaysAndTheWriteFails)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    ASSERT_TRUE(QFile::link(file, link));
    // The link points at the file, so a write through the link must fail as well, and the file
    // must still read "old" after each attempt.
    for (const QString& path : {file, link}) {
        QString error;
        EXPECT_FALSE(WriteFileAtomically(path, "new", KeepExisting(), &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(file), "old");
    }
    // The two entries are the file and the link; a temporary file left behind by a failed write
    // would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2) << "nothing is left beside it";
}

TEST(AtomicFileKeepExisting, AnEmptyPlaceIsFilled)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(WriteFileAtomically(file, "new", KeepExisting()));
    EXPECT_EQ(ReadAll(file), "new");
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // The mask 0777 drops the file type bits; 0600 comes from the forced mode, not from the umask.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
