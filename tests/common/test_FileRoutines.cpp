/*
 * Tests the file helpers: copying with its overwrite and read-only reset flags, sizes looked up by
 * name or pattern, the star-and-question-mark matcher, folder listing, path joining, the program
 * and data folders, and writing text. Tests that touch files use a fixture with its own temporary
 * folder, which is removed with its contents when the test ends. Some cases build POSIX objects,
 * such as a FIFO, a symbolic link and a lock held by a forked child, to check that the helpers
 * neither block nor write where they must not.
 */
#include "FileRoutines.h"
#include "FindFirst.h"
#include "TestHelpers.h"
#include "WildcardMatch.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A missing file reads as a marker, so an expected empty content cannot match a file that was
// never made.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT leaves only this helper, not the calling test; opening write-only replaces any
// earlier content.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FileRoutinesTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};
} // namespace

// The third argument allows replacing an existing target, and the fourth, as later tests show,
// resets a read-only one; a missing source fails without creating the target.
TEST_F(FileRoutinesTest, FileCopyKeepsAnExistingTargetUnlessAsked)
{
    writeFile(path("a"), "new");
    writeFile(path("b"), "old");
    EXPECT_FALSE(FileCopy(path("a"), path("b"), false, false));
    EXPECT_EQ(readAll(path("b")), "old");
    EXPECT_TRUE(FileCopy(path("a"), path("b"), true, false));
    EXPECT_EQ(readAll(path("b")), "new");
    EXPECT_TRUE(FileCopy(path("a"), path("c"), false, false));
    EXPECT_EQ(readAll(path("c")), "new");
    EXPECT_FALSE(FileCopy(path("missing"), path("d"), false, false));
    EXPECT_FALSE(QFile::exists(path("d")));
}

// What may stand in a file's place: a FIFO, whose opening would wait for a writer, and a link to an endless
// device. Neither is copied, and the copy returns at once.
TEST_F(FileRoutinesTest, FileCopyCopiesOnlyARegularFile)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero")));
    for (const char* source : {"fifo", "zero"}) {
        // Runs on another thread, so a copy that blocks while opening the FIFO cannot stall the
        // test past TestWaitMs.
        auto copy = std::async(std::launch::async, [&] { return FileCopy(path(source), path("target"), true, false); });
        if (copy.wait_for(std::chrono::milliseconds(TestWaitMs)) != std::future_status::ready) {
            ADD_FAILURE() << source << ": the copy waits";
            // A writer that comes and goes releases a reader waiting on the FIFO.
            ::close(::open(QFile::encodeName(path("fifo")).constData(), O_WRONLY | O_NONBLOCK));
        }
        // get() waits for the copy to end before its result and the absent target are checked.
        EXPECT_FALSE(copy.get()) << source;
        EXPECT_FALSE(QFile::exists(path("target"))) << source;
    }
}

TEST_F(FileRoutinesTest, ANewCopyTakesTheSourcesPermissions)
{
    writeFile(path("a"), "private");
    // Owner read and write only; the new copy must carry exactly this set.
    QFile::setPermissions(path("a"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(FileCopy(path("a"), path("b"), false, false));
    EXPECT_EQ(QFile::permissions(path("b")), QFile::permissions(path("a")));
}

TEST_F(FileRoutinesTest, FileCopyWithResetMakesAReadOnlyTargetWritableAndOverwrites)
{
    writeFile(path("a"), "new");
    writeFile(path("b"), "old");
    QFile::setPermissions(path("b"), QFileDevice::ReadOwner);
    // Overwriting alone cannot replace a read-only target, which keeps its content.
    EXPECT_FALSE(FileCopy(path("a"), path("b"), true, false));
    EXPECT_EQ(readAll(path("b")), "old");
    // The reset flag alone both makes the target writable and replaces it, even with overwriting
    // off.
    EXPECT_TRUE(FileCopy(path("a"), path("b"), false, true));
    EXPECT_EQ(readAll(path("b")), "new");
    EXPECT_TRUE(QFile::permissions(path("b")) & QFileDevice::WriteOwner);
}

TEST_F(FileRoutinesTest, FileSizeByNameOfFilesPatternsAndFolders)
{
    writeFile(path("empty.txt"), "");
    writeFile(path("five.dat"), "12345");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // An empty file gives 0, kept apart from -1, which stands for a folder, a pattern with no
    // match or a missing folder.
    EXPECT_EQ(FileSizeByName(path("empty.txt")), 0);
    EXPECT_EQ(FileSizeByName(path("five.dat")), 5);
    EXPECT_EQ(FileSizeByName(path("*.dat")), 5);
    EXPECT_EQ(FileSizeByName(path("sub")), -1);
    EXPECT_EQ(FileSizeByName(path("nothing*")), -1);
    EXPECT_EQ(FileSizeByName(path("missing/x")), -1);
}

// Names that a shell pattern would read as sets or escapes are plain names here.
TEST_F(FileRoutinesTest, FileSizeByNameTakesBracketsAndBackslashesAsThemselves)
{
    writeFile(path("scan[1].pdf"), "123");
    writeFile(path("scan1.pdf"), "1234567");
    writeFile(path("a\\b.txt"), "12");
    writeFile(path("ab.txt"), "1234");
    EXPECT_EQ(FileSizeByName(path("scan[1].pdf")), 3);
    // The star still works beside the brackets but matches only scan[1].pdf (3 bytes), not
    // scan1.pdf (7).
    EXPECT_EQ(FileSizeByName(path("scan[1]*")), 3);
    EXPECT_EQ(FileSizeByName(path("a\\b.txt")), 2);
    // Brackets form no set, and no file bears this literal name, so the result is -1.
    EXPECT_EQ(FileSizeByName(path("[s]can1.pdf")), -1);
}

TEST(FileRoutines, WildcardMatchKnowsOnlyStarAndQuestionMark)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The rows show that a star may match nothing, a question mark needs exactly one character, a
    // star must try later positions (*a against aaaa), a backslash is a plain character, and case
    // counts.
    const Case cases[] = {
        {"*", "", true},
        {"*", "anything", true},
        {"?", "", false},
        {"?", "\xc3\xa4", true}, // one character, two bytes
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*.pdf", "scan.pdf.txt", false},
        {"*a", "aaaa", true},
        {"scan[1].pdf", "scan[1].pdf", true},
        {"scan[1].pdf", "scan1.pdf", false},
        {"[a-z]", "b", false},
        {"a\\*", "a\\bc", true},
        {"a\\*", "a*", false},
        {"Scan.pdf", "scan.pdf", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.matches)
            << c.pattern << " / " << c.name;
    }
}

TEST_F(FileRoutinesTest, FindFirstFiltersFilesAndFoldersAndSkipsDotEntries)
{
    writeFile(path("f1"), "x");
    writeFile(path("f2"), "y");
    QDir(dir.path()).mkdir(QStringLiteral("d1"));
    QDir(dir.path()).mkdir(QStringLiteral("d2"));
    // A set makes the check independent of listing order and shows that no dot entries came back;
    // a further FileFind after the end must still say false.
    auto collect = [&](bool files, bool dirs) {
        QSet<QString> names;
        TFindFirst find(path("*"), files, dirs);
        while (find.FileFind()) {
            names.insert(find.SearchRec().Name);
        }
        EXPECT_FALSE(find.FileFind());
        return names;
    };
    using S = QSet<QString>;
    EXPECT_EQ(collect(false, true), (S{QStringLiteral("d1"), QStringLiteral("d2")}));
    EXPECT_EQ(collect(true, false), (S{QStringLiteral("f1"), QStringLiteral("f2")}));
    EXPECT_EQ(collect(true, true),
              (S{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("d1"), QStringLiteral("d2")}));
}

TEST(FileRoutines, JoinPath)
{
    struct Case
    {
        QStringList parts;
        bool trailing;
        QString expected;
    };
    // A separator is added only where the earlier part lacks one; a later part's leading slash is
    // kept, which gives //. The trailing flag adds a final slash, but an empty list stays empty.
    const Case cases[] = {
        {{QStringLiteral("/x/"), QStringLiteral("y.ini")}, false, QStringLiteral("/x/y.ini")},
        {{QStringLiteral("/x"), QStringLiteral("y")}, true, QStringLiteral("/x/y/")},
        {{QStringLiteral("/x"), QStringLiteral("/y")}, false, QStringLiteral("/x//y")},
        {{QStringLiteral("only")}, false, QStringLiteral("only")},
        {{}, true, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinPath(c.parts, c.trailing), c.expected) << c.parts.join(QLatin1Char('|')).toStdString();
    }
}

TEST(FileRoutines, ExeDirWithAndWithoutDelimiter)
{
    const QString withDelim = GetExeDir(true);
    const QString without = GetExeDir(false);
    EXPECT_TRUE(withDelim.endsWith(QLatin1Char('/')));
    EXPECT_EQ(withDelim, without + QLatin1Char('/'));
    EXPECT_TRUE(GetExeName().startsWith(withDelim));
}

TEST(FileRoutines, LocalAppDataDirFollowsXdgDataHomeAndCreatesTheFolder)
{
    // The expected folder is built from XDG_DATA_HOME as the environment sets it, and true asks
    // for the folder to be created.
    const QString base = qEnvironmentVariable("XDG_DATA_HOME");
    const QString dir = GetLocalAppDataDir(QStringLiteral("Tempril2"), true);
    EXPECT_EQ(dir, base + QStringLiteral("/Tempril2"));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(GetSpecialFolder(5), QString());
}

TEST_F(FileRoutinesTest, AppendTextToFileAppendsReplacesAndWritesNoByteOrderMark)
{
    EXPECT_TRUE(AppendTextToFile(path("t"), QStringLiteral("ab"), true));
    EXPECT_TRUE(AppendTextToFile(path("t"), QString::fromUtf8("\xc3\xa9"), true));
    EXPECT_EQ(readAll(path("t")), "ab\xc3\xa9");
    EXPECT_TRUE(AppendTextToFile(path("t"), QString(), true));
    EXPECT_EQ(readAll(path("t")), "ab\xc3\xa9");
    // false replaces the content; UTF-16LE writes z as two bytes with no byte order mark.
    EXPECT_TRUE(AppendTextToFile(path("t"), QStringLiteral("z"), false, QStringConverter::Utf16LE));
    EXPECT_EQ(readAll(path("t")), QByteArray("z\0", 2));
    // Replacing with empty text still creates an empty file.
    EXPECT_TRUE(AppendTextToFile(path("e"), QString(), false));
    EXPECT_EQ(readAll(path("e")), "");
    // A file in a missing folder cannot be written, and the call returns false.
    EXPECT_FALSE(AppendTextToFile(path("nodir/x"), QStringLiteral("a"), false));
}

TEST_F(FileRoutinesTest, AppendTextToFileRefusesAFileLockedByAnotherWriter)
{
    writeFile(path("locked"), "keep");
    // The child writes one byte to this pipe once it holds the lock, and the parent's read waits
    // for that byte, so both writes run against a held lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const QByteArray lockedPath = QFile::encodeName(path("locked"));
    const pid_t child = ::fork();
    if (child == 0) {
        // The flock lock belongs to the child's open file, and sleeping keeps it held until the
        // parent kills the child; _exit ends the child without running the test framework's exit
        // work.
        const int fd = ::open(lockedPath.constData(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "1", 1);
        ::sleep(30);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Appending and replacing both refuse, and the content stays keep.
    EXPECT_FALSE(AppendTextToFile(path("locked"), QStringLiteral("x"), true));
    EXPECT_FALSE(AppendTextToFile(path("locked"), QStringLiteral("x"), false));
    EXPECT_EQ(readAll(path("locked")), "keep");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}
