#include "AtomicFile.h"
#include "FileSync.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file an open descriptor stands for, read by its name in /proc.
QByteArray BytesBehind(int fd)
{
    return ReadBytes(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
}

// A folder holding one file with old content, and the sync calls of a write recorded as they happen.
class AtomicFileSyncTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    void TearDown() override { SetFileSyncHook({}); }

    QString Path() const { return FDir.filePath(QStringLiteral("settings.ini")); }
    QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir FDir;
};
} // namespace

// Only data on the disk may be renamed over the old file: a crash just after the rename must not leave an
// empty or partly written file in its place. The folder is synced after the rename, so that the rename itself
// outlasts a crash.
TEST_F(AtomicFileSyncTest, TheNewFileIsSyncedWholeBeforeItReplacesTheOld)
{
    struct Seen
    {
        QByteArray Synced;
        QByteArray Target;
        bool Folder = false;
    };
    QList<Seen> seen;
    SetFileSyncHook([&](int fd) {
        struct stat info = {};
        const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
        seen.append({folder ? QByteArray() : BytesBehind(fd), ReadBytes(Path()), folder});
        return ::fsync(fd);
    });
    ASSERT_TRUE(WriteFileAtomically(Path(), "new content"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen[0].Folder);
    EXPECT_EQ(seen[0].Synced, QByteArray("new content"));
    EXPECT_EQ(seen[0].Target, QByteArray("old")) << "synced only after the rename";
    EXPECT_TRUE(seen[1].Folder);
    EXPECT_EQ(seen[1].Target, QByteArray("new content")) << "the folder synced before the rename";
    EXPECT_EQ(ReadBytes(Path()), QByteArray("new content"));
}

TEST_F(AtomicFileSyncTest, AFailedSyncLeavesTheOldFileAndNoOther)
{
    SetFileSyncHook([](int) {
        errno = EIO;
        return -1;
    });
    QString error;
    EXPECT_FALSE(WriteFileAtomically(Path(), "new content", {}, &error));
    EXPECT_TRUE(error.contains(Path())) << error.toStdString();
    EXPECT_EQ(ReadBytes(Path()), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("settings.ini")});
}
