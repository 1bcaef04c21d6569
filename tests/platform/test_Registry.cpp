/*
 * Tests TRegistry, a store of keys and values kept in a JSON file. Data must survive into a new
 * instance on the same path, key names compare without regard to ASCII case, and value names
 * compare exactly. DeleteKey removes a whole subtree. Broken content raises ERegistryError and
 * leaves the file untouched, and a write replaces the file while keeping its mode. The fixture
 * gives each process its own file in the temp folder and removes it after each test.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class RegistryTest : public ::testing::Test
{
protected:
    QString FPath = QDir::tempPath() + QStringLiteral("/registry-%1.json").arg(::getpid());
    void TearDown() override { QFile::remove(FPath); }
};
} // namespace

TEST_F(RegistryTest, KeepsKeysAndValuesAcrossInstances)
{
    {
        TRegistry registry(FPath);
        // Opening without create fails while Scheme\shell does not exist yet.
        EXPECT_FALSE(registry.OpenKey(QStringLiteral("Scheme\\shell"), false));
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("Scheme\\shell\\open"), true));
        // An empty value name stands for the key's default value, and an empty string is a value
        // like any other.
        registry.WriteString(QString(), QStringLiteral("default"));
        registry.WriteString(QStringLiteral("Named"), QString());
    }
    TRegistry registry(FPath);
    // Key names compare without regard to ASCII case.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("scheme\\SHELL\\Open"), false));
    EXPECT_EQ(registry.ReadString(QString()), QStringLiteral("default"));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("Named")));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("named")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("missing")), QString());
}

TEST_F(RegistryTest, DeletesASubkeyWithEverythingBelowIt)
{
    TRegistry registry(FPath);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("A\\B\\C"), true));
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("A"), false));
    EXPECT_FALSE(registry.DeleteKey(QStringLiteral("X")));
    // DeleteKey works below the open key A: X is absent and gives false, while b matches B
    // regardless of case and takes C with it.
    EXPECT_TRUE(registry.DeleteKey(QStringLiteral("b")));
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("A\\B"), false));
    EXPECT_TRUE(registry.OpenKey(QStringLiteral("A"), false));
    // A is closed, so the next DeleteKey is no longer relative to it and can remove A itself.
    registry.CloseKey();
    EXPECT_TRUE(registry.DeleteKey(QStringLiteral("A")));
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("A"), false));
}

TEST_F(RegistryTest, RaisesOnAFileItCannotReadAndOnAValueThatIsNoString)
{
    QFile file(FPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"keys":{"S":{"values":{"":42}}}})");
    file.close();
    TRegistry registry(FPath);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("S"), false));
    EXPECT_THROW(registry.ReadString(QString()), ERegistryError);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    // The file was rewritten after the instance was made, so OpenKey reads it again and throws on
    // the broken JSON.
    EXPECT_THROW(registry.OpenKey(QStringLiteral("S"), false), ERegistryError);
    // The unreadable file is left as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

TEST_F(RegistryTest, ReplacesTheFileWholeAndKeepsItsPermissions)
{
    TRegistry registry(FPath);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("S"), true));
    ASSERT_EQ(::chmod(QFile::encodeName(FPath).constData(), 0600), 0);
    registry.WriteString(QStringLiteral("v"), QStringLiteral("x"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(FPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No file matching registry-*.json.* may be left beside the store after the write.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("registry-*.json.*")}).isEmpty());
}
