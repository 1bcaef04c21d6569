#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int BigSize = 4 * 1024 * 1024;

// A file large enough that every rewrite takes a while; only the last value changes.
QByteArray fileFor(char letter)
{
    return "[S]\nBig=" + QByteArray(BigSize, 'x') + "\n[End]\nMark=" + letter + '\n';
}

[[noreturn]] void writeForever(const QString& path)
{
    for (int i = 1;; ++i) {
        TIniFile(path, TIniFile::TAccess::OwnerOnly)
            .WriteString(QStringLiteral("End"), QStringLiteral("Mark"), QString(QLatin1Char('a' + i % 26)));
    }
}

ino_t inodeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The files that writes left beside the INI file (killed writes leave theirs).
qsizetype filesBeside(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files).size() - 1;
}

// Polls until the condition holds; false after a generous time.
template <typename TCondition> bool waitFor(TCondition condition)
{
    for (int i = 0; i < 600000; ++i) {
        if (condition()) {
            return true;
        }
        ::usleep(100);
    }
    return false;
}
} // namespace

// A writer killed at any moment leaves the whole old file or the whole new one, with its permissions.
TEST(IniFileInterrupted, AKilledWriterLeavesTheOldOrTheNewFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.ini"));
    {
        QFile planted(path);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(fileFor('a'));
    }
    TIniFile(path, TIniFile::TAccess::OwnerOnly)
        .WriteString(QStringLiteral("End"), QStringLiteral("Mark"), QStringLiteral("a"));
    for (int round = 0; round < 8; ++round) {
        const ino_t before = inodeOf(path);
        const qsizetype leftBefore = filesBeside(dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForever(path);
        }
        // Even rounds kill while a new file is being written beside the old one; odd rounds at some point
        // after a write has been completed.
        const bool reached = round % 2 == 0 ? waitFor([&] { return filesBeside(dir) > leftBefore; })
                                            : waitFor([&] { return inodeOf(path) != before; });
        ::usleep(static_cast<useconds_t>(round * 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(reached) << "the writer never got there, round " << round;

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        ASSERT_EQ(data.size(), fileFor('a').size()) << "round " << round;
        EXPECT_TRUE(data == fileFor(data.at(data.size() - 2))) << "round " << round;
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_GT(filesBeside(dir), 0) << "no write was ever cut off";
}
