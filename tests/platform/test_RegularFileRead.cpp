/*
 * Tests ReadRegularFile and ReadRegularFileAt, which read a whole file into a buffer and report a
 * TFileReadStatus. By path, a link to a regular file is followed. Fifos, device links and folders
 * are refused as NotRegular, absent or dangling names are Missing, files over a cap are TooLarge
 * and permission failures are Failed. Relative to an open folder descriptor, a link at the name is
 * refused outright. Each refusal empties the buffer, and an error string, when one is passed,
 * names the path.
 */
#include "RegularFileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
} // namespace

TEST(RegularFileRead, ReadsARegularFileAndFollowsALinkToOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.ini"));
    WriteBytes(target, QByteArray("[Etc]\r\nA=1\r\n"));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.ini"))));
    for (const QString& name : {QStringLiteral("target.ini"), QStringLiteral("link.ini")}) {
        QByteArray data;
        EXPECT_EQ(ReadRegularFile(dir.filePath(name), data), TFileReadStatus::Ok) << name.toStdString();
        EXPECT_EQ(data, QByteArray("[Etc]\r\nA=1\r\n"));
    }
    // The buffer starts with stale bytes, so the check shows that an empty file clears it rather
    // than leaving it as it was.
    QByteArray empty("stale");
    WriteBytes(dir.filePath(QStringLiteral("empty")), {});
    EXPECT_EQ(ReadRegularFile(dir.filePath(QStringLiteral("empty")), empty), TFileReadStatus::Ok);
    EXPECT_TRUE(empty.isEmpty());
}

// What a same-user process may plant in a file's place: each ends at once, with an empty result.
TEST(RegularFileRead, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = dir.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));

    // Opening a fifo for reading waits for a writer, and /dev/zero never ends; both must be
    // refused as NotRegular at once.
    const struct
    {
        QString path;
        TFileReadStatus expected;
    } cases[] = {
        {fifo, TFileReadStatus::NotRegular},
        {zeroLink, TFileReadStatus::NotRegular},
        {dir.path(), TFileReadStatus::NotRegular},
        {dangling, TFileReadStatus::Missing},
        {dir.filePath(QStringLiteral("absent")), TFileReadStatus::Missing},
    };
    for (const auto& c : cases) {
        QByteArray data("stale");
        QString error;
        EXPECT_EQ(ReadRegularFile(c.path, data, &error), c.expected) << c.path.toStdString();
        EXPECT_TRUE(data.isEmpty());
        EXPECT_TRUE(error.contains(c.path));
    }
}

TEST(RegularFileRead, RefusesAFileLargerThanTheCap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big"));
    WriteBytes(path, QByteArray(100, 'x'));
    QByteArray data;
    // The cap is inclusive: 100 bytes are TooLarge with a cap of 99 and Ok with a cap of 100.
    EXPECT_EQ(ReadRegularFile(path, data, nullptr, 99), TFileReadStatus::TooLarge);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(ReadRegularFile(path, data, nullptr, 100), TFileReadStatus::Ok);
    EXPECT_EQ(data.size(), 100);
}

// A file whose size alone is far beyond the cap is refused from its size, before any buffer is made for it.
TEST(RegularFileRead, AHugeSparseFileIsTooLargeWithoutAnAllocation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate to 2^40 bytes makes a 1 TiB file with no data written, and errno is saved before
    // close can change it.
    const int made = ::ftruncate(fd, off_t{1} << 40);
    const int code = errno;
    ::close(fd);
    if (made != 0) {
        GTEST_SKIP() << "the file system refuses a sparse file of 1 TiB: " << std::strerror(code);
    }
    QByteArray data("stale");
    QString error;
    TFileReadStatus status = TFileReadStatus::Ok;
    // No cap is passed, so the default applies; EXPECT_NO_THROW also catches an attempt to
    // allocate a buffer of the file's full size.
    EXPECT_NO_THROW(status = ReadRegularFile(path, data, &error));
    EXPECT_EQ(status, TFileReadStatus::TooLarge);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

TEST(RegularFileRead, AnUnreadableFileFails)
{
    // Root ignores file mode bits, so the mode-0 file would read fine and the test would prove
    // nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked"));
    WriteBytes(path, QByteArray("x"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    QByteArray data;
    EXPECT_EQ(ReadRegularFile(path, data), TFileReadStatus::Failed);
}

// Inside an open folder a name is read as it stands there: a link at the name is refused even when it points to
// a regular file, and every refusal leaves nothing of what the buffer held before.
TEST(RegularFileRead, InAFolderANameIsReadWithoutFollowingALink)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("note.html")), QByteArray("<html/>"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("note.html")), dir.filePath(QStringLiteral("link.html"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    // O_DIRECTORY makes the open fail unless the path is a folder; this descriptor is the base for
    // each ReadRegularFileAt call.
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const struct
    {
        const char* name;
        TFileReadStatus expected;
        QByteArray data;
    } cases[] = {
        {"note.html", TFileReadStatus::Ok, QByteArray("<html/>")},
        {"link.html", TFileReadStatus::NotRegular, {}},
        {"fifo", TFileReadStatus::NotRegular, {}},
        {"absent.html", TFileReadStatus::Missing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data("stale");
        QString error;
        EXPECT_EQ(ReadRegularFileAt(folder, QString::fromUtf8(c.name), data, &error), c.expected);
        EXPECT_EQ(data, c.data);
        // An error text is set exactly when the status is not Ok.
        EXPECT_EQ(error.isEmpty(), c.expected == TFileReadStatus::Ok) << error.toStdString();
    }
    ::close(folder);
}
