/*
 * Tests the per-user runtime folder, length-bounded file names, named mutexes and file-based
 * process locks. PrivateRuntimeDir is expected under XDG_RUNTIME_DIR, or under a folder in
 * XDG_DATA_HOME when that variable is unset. The folder must have mode 0700 even after something
 * widens it. BoundedFileName must replace slashes, stay within a UTF-8 byte limit and keep
 * distinct inputs distinct. CreateNamedMutex and TProcessLock are checked within one process: a
 * second taker sees the name or lock as taken until it is released.
 */
#include "NamedMutex.h"
#include "PrivateRuntimeDir.h"
#include "ProcessLock.h"
#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(PrivateRuntimeDir, IsAFolderOnlyTheUserCanEnter)
{
    const QString dir = PrivateRuntimeDir();
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_EQ(dir, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/tempril"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The mode is widened to 0755 and the function is called again, so the check shows that
    // PrivateRuntimeDir restores 0700 on a folder that already exists, not only when it creates
    // one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    EXPECT_EQ(PrivateRuntimeDir(), dir);
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(PrivateRuntimeDir, WithoutRuntimeFolderLiesInAPrivateProfileFolder)
{
    TestEnvironment::ResetHome();
    const TScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const QString profile = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tempril2");
    // The profile folder must be absent first, so the 0700 modes checked below can only come from
    // PrivateRuntimeDir creating both levels.
    ASSERT_FALSE(QFileInfo::exists(profile));
    EXPECT_EQ(PrivateRuntimeDir(), profile + QStringLiteral("/run"));
    for (const QString& folder : {profile, profile + QStringLiteral("/run")}) {
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

TEST(PrivateRuntimeDir, KeepsLongNamesWithinTheLimitAndApart)
{
    EXPECT_EQ(BoundedFileName(QStringLiteral("/usr/bin/tempril"), 240), QStringLiteral("_usr_bin_tempril"));
    // The two 301-character inputs share their first 300 characters, so a plain cut at 240 bytes
    // would make them equal; the results must still differ.
    const QString a = BoundedFileName(QString(300, QLatin1Char('a')) + QStringLiteral("1"), 240);
    const QString b = BoundedFileName(QString(300, QLatin1Char('a')) + QStringLiteral("2"), 240);
    EXPECT_LE(a.toUtf8().size(), 240);
    EXPECT_NE(a, b);
    // A cut never splits a character.
    const QString wide = BoundedFileName(QString(100, QChar(0x5E74)), 50);
    // U+5E74 takes three UTF-8 bytes, so 100 of them are 300 bytes, and a 50-byte limit cannot
    // fall on a boundary by a plain byte cut. A split character would decode as a replacement
    // character.
    EXPECT_LE(wide.toUtf8().size(), 50);
    EXPECT_FALSE(wide.contains(QChar::ReplacementCharacter));
}

TEST(NamedMutex, IsTakenOnceAndFoundTakenAfterwards)
{
    const QString name = QStringLiteral("_opt_first_tempril");
    const TNamedMutex first = CreateNamedMutex(name);
    EXPECT_TRUE(first.Created);
    EXPECT_FALSE(first.AlreadyExists);
    // Creating the same name a second time still succeeds, but it reports AlreadyExists because
    // the first holder is still alive.
    const TNamedMutex second = CreateNamedMutex(name);
    EXPECT_TRUE(second.Created);
    EXPECT_TRUE(second.AlreadyExists);
    // Names compare exactly, letter case included.
    EXPECT_FALSE(CreateNamedMutex(QStringLiteral("_opt_First_tempril")).AlreadyExists);
    EXPECT_FALSE(CreateNamedMutex(QStringLiteral("_opt_second_tempril")).AlreadyExists);
}

TEST(ProcessLock, ConflictsUntilUnlocked)
{
    const QString path = PrivateRuntimeDir() + QStringLiteral("/test.lock");
    TProcessLock a;
    TProcessLock b;
    EXPECT_EQ(a.TryLock(path), TProcessLock::TState::Held);
    // A second lock object in the same process conflicts with the first, so holding is tracked per
    // object and path.
    EXPECT_EQ(b.TryLock(path), TProcessLock::TState::HeldElsewhere);
    a.Unlock();
    EXPECT_EQ(b.TryLock(path), TProcessLock::TState::Held);
    // A path inside a folder that does not exist gives Failed rather than HeldElsewhere, and it
    // leaves a non-empty error text.
    EXPECT_EQ(a.TryLock(QStringLiteral("/nonexistent-folder/x.lock")), TProcessLock::TState::Failed);
    EXPECT_FALSE(a.ErrorString().isEmpty());
}
