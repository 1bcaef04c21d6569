#include "IniFile.h"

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

QByteArray fileFor(char letter)
{
    return "[S]\nBig=" + QByteArray(BigSize, letter) + "\n[End]\nMark=1\n";
}

[[noreturn]] void writeForever(const QString& path)
{
    for (int i = 1;; ++i) {
        TIniFile(path, TIniFile::TAccess::OwnerOnly)
            .WriteString(QStringLiteral("S"), QStringLiteral("Big"), QString(BigSize, QLatin1Char('a' + i % 26)));
    }
}
} // namespace

// A writer killed at any moment leaves the whole old file or the whole new one, with its permissions.
TEST(IniFileInterrupted, AKilledWriterLeavesTheOldOrTheNewFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.ini"));
    TIniFile ini(path, TIniFile::TAccess::OwnerOnly);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Big"), QString(BigSize, QLatin1Char('a')));
    ini.WriteString(QStringLiteral("End"), QStringLiteral("Mark"), QStringLiteral("1"));
    bool changed = false;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForever(path);
        }
        ::usleep(static_cast<useconds_t>(30000 + round * 23000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        ASSERT_EQ(data.size(), fileFor('a').size()) << "round " << round;
        const char letter = data.at(8);
        EXPECT_TRUE(data == fileFor(letter)) << "round " << round;
        changed = changed || letter != 'a';
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_TRUE(changed) << "the writer never finished a write";
}
