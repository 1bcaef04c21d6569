// The writer for one name inside an open folder: it stays inside that folder whatever stands at the name or
// whatever the name says, and gives the file the bits a new file or the replaced file calls for.
#include "AtomicFile.h"
#include "ClosedStandardInput.h"
#include "FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

mode_t Bits(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A folder "inside" opened for the writer, beside a file "outside" that it must never touch.
class AtomicFileInFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("inside/sub")));
        ASSERT_TRUE(WriteFileAtomically(Outside(), "outside"));
        ASSERT_EQ(::chmod(QFile::encodeName(Outside()).constData(), 0640), 0);
        FFolder = ::open(QFile::encodeName(Inside()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(FFolder, 0);
        FMask = ::umask(002);
    }
    void TearDown() override
    {
        ::umask(FMask);
        ::close(FFolder);
    }

    QString Inside(const QString& name = {}) const
    {
        return FRoot.filePath(name.isEmpty() ? QStringLiteral("inside") : QStringLiteral("inside/") + name);
    }
    QString Outside() const { return FRoot.filePath(QStringLiteral("outside")); }
    QStringList Listing(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir FRoot;
    int FFolder = -1;
    mode_t FMask = 0;
};
} // namespace

TEST_F(AtomicFileInFolderTest, ANameThatWouldLeaveTheFolderOrEnterAnotherIsRefused)
{
    for (const QString& name :
         {QStringLiteral("../outside"), QStringLiteral("sub/file"), QStringLiteral("/tmp/x"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(WriteFileAtomicallyAt(FFolder, name, "new", {}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ReadAll(Outside()), "outside");
    EXPECT_EQ(Listing(Inside()), QStringList{QStringLiteral("sub")});
    EXPECT_EQ(Listing(Inside(QStringLiteral("sub"))), QStringList());
    EXPECT_EQ(Listing(FRoot.path()), QStringList({QStringLiteral("inside"), QStringLiteral("outside")}));
}

// A link at the name is replaced by the file itself; where it pointed stays as it was, and the new file is
// made as any new file is, not with the bits of the file the link pointed to.
TEST_F(AtomicFileInFolderTest, ALinkAtTheNameIsReplacedNotFollowed)
{
    ASSERT_TRUE(QFile::link(Outside(), Inside(QStringLiteral("note.html"))));
    ASSERT_TRUE(WriteFileAtomicallyAt(FFolder, QStringLiteral("note.html"), "new"));
    EXPECT_FALSE(QFileInfo(Inside(QStringLiteral("note.html"))).isSymLink());
    EXPECT_EQ(ReadAll(Inside(QStringLiteral("note.html"))), "new");
    EXPECT_EQ(Bits(Inside(QStringLiteral("note.html"))), 0664u);
    EXPECT_EQ(ReadAll(Outside()), "outside");
    EXPECT_EQ(Bits(Outside()), 0640u);
}

// A new file gets what the user's umask leaves of 0666, a replaced one keeps its bits, a forced mode wins.
TEST_F(AtomicFileInFolderTest, TheFileGetsTheBitsOfANewOrOfTheReplacedFile)
{
    ASSERT_TRUE(WriteFileAtomicallyAt(FFolder, QStringLiteral("new.html"), "new"));
    EXPECT_EQ(Bits(Inside(QStringLiteral("new.html"))), 0664u);

    ASSERT_TRUE(WriteFileAtomically(Inside(QStringLiteral("kept.html")), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(Inside(QStringLiteral("kept.html"))).constData(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomicallyAt(FFolder, QStringLiteral("kept.html"), "new"));
    EXPECT_EQ(Bits(Inside(QStringLiteral("kept.html"))), 0604u);
    EXPECT_EQ(ReadAll(Inside(QStringLiteral("kept.html"))), "new");

    TAtomicWriteMode forced;
    forced.ForcedMode = 0640;
    ASSERT_TRUE(WriteFileAtomicallyAt(FFolder, QStringLiteral("kept.html"), "forced", forced));
    EXPECT_EQ(Bits(Inside(QStringLiteral("kept.html"))), 0640u);
    EXPECT_EQ(Listing(Inside()),
              QStringList({QStringLiteral("kept.html"), QStringLiteral("new.html"), QStringLiteral("sub")}));
}

// A write that may only take an empty place fails when a file appears at the name while it writes: the file
// that appeared is kept as it is, and nothing of the write is left.
TEST_F(AtomicFileInFolderTest, AFileThatAppearsDuringAKeepingWriteStays)
{
    const QString name = Inside(QStringLiteral("note.html"));
    SetFileSyncHook([&](int fd) {
        QFile other(name);
        if (other.open(QIODevice::WriteOnly))
            other.write("other");
        return ::fsync(fd);
    });
    TAtomicWriteMode keep;
    keep.KeepExisting = true;
    QString error;
    EXPECT_FALSE(WriteFileAtomicallyAt(FFolder, QStringLiteral("note.html"), "new", keep, &error));
    SetFileSyncHook({});
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(name), "other");
    EXPECT_EQ(Listing(Inside()), QStringList({QStringLiteral("note.html"), QStringLiteral("sub")}));
}

// With standard input closed (as a launcher may start the program), the new file is opened as descriptor 0: a
// write that fails still closes it and leaves nothing of itself.
TEST_F(AtomicFileInFolderTest, AFailedWriteThroughDescriptorZeroLeavesNothingOpen)
{
    SetFileSyncHook([](int) {
        errno = EIO;
        return -1;
    });
    {
        const TClosedStandardInput closed;
        EXPECT_FALSE(WriteFileAtomicallyAt(FFolder, QStringLiteral("note.html"), "new"));
        EXPECT_FALSE(TClosedStandardInput::Taken()) << "the new file was left open";
    }
    SetFileSyncHook({});
    EXPECT_EQ(Listing(Inside()), QStringList{QStringLiteral("sub")});
}
