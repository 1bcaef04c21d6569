/*
 * Tests the profile helpers: where the profile folder and its files live and with which
 * permissions, seeding of profile files from the executable's directory, the volume-bound account
 * key, encryption of account texts, the account store's length limit and reading of boolean
 * settings. The fixture resets the test home before each test. Its helpers read permission bits
 * and write or read whole files.
 */
#include "EnTimestampConst.h"
#include "Errors.h"
#include "FileSync.h"
#include "IniFile.h"
#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class ProfileTest : public testing::Test
{
protected:
    void SetUp() override { TestEnvironment::ResetHome(); }

    static QString dataHome() { return TestEnvironment::HomeDir() + QStringLiteral("/data"); }

    static unsigned modeOf(const QString& path)
    {
        struct stat st = {};
        // Only the 0777 permission bits are kept. A failed stat gives 0, so a missing path never
        // matches 0700 or 0600.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

    static void write(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

bool isKeyText(const QString& text)
{
    // A key text is exactly 32 lowercase hex digits.
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(text).hasMatch();
}
} // namespace

TEST_F(ProfileTest, ProfileFolderIsCreatedPrivateUnderTheLocalDataFolder)
{
    const QString folder = ProfileFolder();
    EXPECT_EQ(folder, dataHome() + QStringLiteral("/Tempril2"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0700u);
    QDir(dataHome()).removeRecursively();
    EXPECT_TRUE(QFileInfo(ProfileFolder()).isDir()); // worked out and created anew at every call
}

TEST_F(ProfileTest, WithoutAnAbsoluteXdgDataHomeTheDefaultFolderIsUsed)
{
    // When XDG_DATA_HOME is unset or relative, the folder falls back to ~/.local/share/Tempril2.
    const QString expected = TestEnvironment::HomeDir() + QStringLiteral("/.local/share/Tempril2");
    {
        TScopedEnv unset("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(ProfileFolder(), expected);
    }
    TScopedEnv relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(ProfileFolder(), expected);
    // Folders created on the way are private as well.
    EXPECT_EQ(modeOf(TestEnvironment::HomeDir() + QStringLiteral("/.local")), 0700u);
    QDir(TestEnvironment::HomeDir() + QStringLiteral("/.local")).removeRecursively();
}

TEST_F(ProfileTest, ProfileNamesComeFromTheFixedProgramName)
{
    // The profile names come from a fixed "Tempril.exe" no matter what the executable is called,
    // while the language file beside it follows the real executable path.
    EXPECT_EQ(ProgramFileName(), QStringLiteral("Tempril.exe"));
    const QString folder = dataHome() + QStringLiteral("/Tempril2/");
    EXPECT_EQ(SettingsFilePath(), folder + QStringLiteral("Tempril.ini"));
    EXPECT_EQ(AccountFilePath(), folder + QStringLiteral("Tempril.account"));
    EXPECT_EQ(DateRegexFilePath(), folder + QStringLiteral("Tempril.date.txt"));
    EXPECT_EQ(TimeRegexFilePath(), folder + QStringLiteral("Tempril.time.txt"));
    EXPECT_EQ(ProfileFilePath(QStringLiteral(".x")), folder + QStringLiteral("Tempril.x"));
    // The language file follows the running executable's own name.
    const QString exe = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(exe.endsWith(QStringLiteral("/tempril_app_tests")));
    EXPECT_EQ(LanguageFilePath(), exe + QStringLiteral(".lang"));
    EXPECT_FALSE(QFile::exists(LanguageFilePath()));
}

TEST_F(ProfileTest, ASeedBesideTheExecutableFillsAMissingProfileFileOnly)
{
    // An extension of this process's own, so that parallel test runs do not see the seed.
    const QString ext = QStringLiteral(".seed%1.txt").arg(::getpid());
    const QString seed = QCoreApplication::applicationDirPath() + QStringLiteral("/Tempril") + ext;
    // On the first request, the seed is copied into the profile and gets mode 0600.
    write(seed, "seeded");
    const QString path = ProfileFilePath(ext);
    EXPECT_EQ(read(path), QByteArray("seeded"));
    EXPECT_EQ(modeOf(path), 0600u);
    write(path, "mine");
    write(seed, "seeded again");
    EXPECT_EQ(read(ProfileFilePath(ext)), QByteArray("mine")); // never copied over a profile file
    QFile::remove(path);
    EXPECT_EQ(read(ProfileFilePath(ext)), QByteArray("seeded again")); // a deleted file is seeded again
    QFile::remove(seed);
}

// Another instance may save its own profile file while this one is still copying the seed: that file stays.
TEST_F(ProfileTest, AProfileFileSavedWhileTheSeedIsCopiedStays)
{
    const QString ext = QStringLiteral(".race%1.txt").arg(::getpid());
    const QString seed = QCoreApplication::applicationDirPath() + QStringLiteral("/Tempril") + ext;
    write(seed, "seeded");
    const QString path = ProfileFolder() + QStringLiteral("/Tempril") + ext;
    // The seed's copy is flushed before it is renamed into place: the other instance saves just then.
    SetFileSyncHook([&path](int) {
        if (!QFile::exists(path))
            write(path, "saved meanwhile");
        return 0;
    });
    EXPECT_EQ(ProfileFilePath(ext), path);
    SetFileSyncHook({});
    EXPECT_EQ(read(path), QByteArray("saved meanwhile"));
    // Hidden files are listed too, so a leftover temporary copy would make this comparison fail.
    EXPECT_EQ(QDir(ProfileFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Tempril") + ext});
    QFile::remove(seed);
}

TEST_F(ProfileTest, DriveBoundKeyFollowsTheVolume)
{
    const QString key = DriveBoundKey(AccountFilePath());
    EXPECT_TRUE(isKeyText(key)) << key.toStdString();
    EXPECT_EQ(DriveBoundKey(AccountFilePath()), key);
    // A path that does not exist in the same folder still yields the same key, so the key depends
    // on the volume, not the file.
    EXPECT_EQ(DriveBoundKey(ProfileFolder() + QStringLiteral("/not/there")), key);
    EXPECT_EQ(AccountFileKey(), key);
    // /proc is a different file system, so its key must differ.
    const QString other = DriveBoundKey(QStringLiteral("/proc/self/status"));
    EXPECT_TRUE(isKeyText(other));
    EXPECT_NE(other, key);
}

TEST_F(ProfileTest, DriveBoundKeyStaysWhenTheVolumeFillsUp)
{
    const QString key = AccountFileKey();
    // 8 << 20 is 8,388,608 bytes, enough to change the volume's free space. The key must not
    // depend on free space.
    write(ProfileFolder() + QStringLiteral("/filler"), QByteArray(8 << 20, 'f'));
    EXPECT_EQ(AccountFileKey(), key);
    EXPECT_EQ(DriveBoundKey(ProfileFolder() + QStringLiteral("/filler")), key);
}

TEST_F(ProfileTest, AccountsStoredUnderTheFormerKeyAreStillRead)
{
    const QString raw = QStringLiteral("oauth_token=S%3Ds1&edam_userId=123&edam_shard=s1");
    const QString former = FormerDriveBoundKey(AccountFilePath());
    EXPECT_TRUE(isKeyText(former)) << former.toStdString();
    EXPECT_NE(former, AccountFileKey());
    const QString stored = EncryptAccountText(raw, former);
    // An empty password tries the current drive-bound key and then the former one.
    EXPECT_EQ(DecryptAccountText(stored, QString()), raw);
    // Only the drive-bound key falls back: a given password is the only one tried.
    EXPECT_EQ(DecryptAccountText(stored, QStringLiteral("pw")), QString());
    // A text encrypted with an unrelated password is not opened by either drive-bound key.
    EXPECT_EQ(DecryptAccountText(EncryptAccountText(raw, QStringLiteral("unrelated")), QString()), QString());
}

TEST_F(ProfileTest, AccountTextsUseTheDriveBoundKeyWhenNoPasswordIsGiven)
{
    const QString raw = QStringLiteral("oauth_token=S%3Ds1&edam_userId=123&edam_shard=s1");
    const QString encrypted = EncryptAccountText(raw, QString());
    EXPECT_EQ(DecryptAccountText(encrypted, QString()), raw);
    EXPECT_EQ(DecryptAccountText(encrypted, AccountFileKey()), raw);
    EXPECT_EQ(DecryptAccountText(encrypted, QStringLiteral("another key")), QString());
    EXPECT_EQ(DecryptAccountText(EncryptAccountText(raw, QStringLiteral("pw")), QStringLiteral("pw")), raw);
    // Empty plaintext encrypts to empty, a blank value decrypts to empty, and text that is not hex
    // throws EConvertError instead of returning empty.
    EXPECT_EQ(EncryptAccountText(QString(), QString()), QString());
    EXPECT_EQ(DecryptAccountText(QStringLiteral("  "), QString()), QString());
    EXPECT_THROW(DecryptAccountText(QStringLiteral("not hexadecimal"), QString()), EConvertError);
}

TEST_F(ProfileTest, ParameterTextsUpTo991BytesSurviveTheAccountStore)
{
    TIniFile store = OpenAccountStore();
    const QString fits(991, QLatin1Char('p'));
    store.WriteString(QStringLiteral("1"), QStringLiteral("Raw"), EncryptAccountText(fits, QString()));
    EXPECT_EQ(DecryptAccountText(store.ReadString(QStringLiteral("1"), QStringLiteral("Raw"), QString()), QString()),
              fits);
    // One byte more needs 2,048 digits, of which only 2,047 would come back: the store refuses it.
    const QString tooLong(992, QLatin1Char('p'));
    EXPECT_THROW(store.WriteString(QStringLiteral("2"), QStringLiteral("Raw"), EncryptAccountText(tooLong, QString())),
                 EIniFileError);
    // The refused write leaves no section 2 behind.
    EXPECT_EQ(store.ReadSections(), QStringList{QStringLiteral("1")});
}

TEST_F(ProfileTest, SettingsAndAccountStoreAppearWithTheirNamesAndPermissions)
{
    TIniFile settings = OpenSettingsFile();
    settings.WriteBool(QStringLiteral("Etc"), QStringLiteral("AlwaysCreatedEqUpdated"), true);
    settings.WriteBool(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), false);
    TIniFile store = OpenAccountStore();
    store.WriteString(QStringLiteral("123"), QStringLiteral("Raw"), EncryptAccountText(QStringLiteral("r"), QString()));
    store.WriteString(QStringLiteral("123"), QStringLiteral("Shard"), QStringLiteral("s1"));

    const QString folder = dataHome() + QStringLiteral("/Tempril2");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(read(folder + QStringLiteral("/Tempril.ini")),
              QByteArray("[Etc]\nAlwaysCreatedEqUpdated=1\nPastDateOnly=0\n"));
    EXPECT_EQ(modeOf(folder + QStringLiteral("/Tempril.account")), 0600u);
    ::chmod(QFile::encodeName(folder + QStringLiteral("/Tempril.account")).constData(), 0644);
    OpenAccountStore().EraseSection(QStringLiteral("123"));
    EXPECT_EQ(modeOf(folder + QStringLiteral("/Tempril.account")), 0600u);
    // No temporary or extra files are left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("Tempril.account"), QStringLiteral("Tempril.ini")}));
}

TEST_F(ProfileTest, SettingsValuesReadAsIntegersOrCountAsMissing)
{
    struct Case
    {
        const char* value;
        bool setupReads;  // default True
        bool windowReads; // default False
    };
    // "0" gives false under either default, "1", "-1" and "0x10" give true, and "abc" or an empty
    // value fall back to the caller's default. CRLF line endings are written on purpose.
    const Case cases[] = {{"1", true, true},  {"0", false, false},  {"0x10", true, true},
                          {"-1", true, true}, {"abc", true, false}, {"", true, false}};
    for (const Case& c : cases) {
        write(SettingsFilePath(), QByteArray("[Etc]\r\nPastDateOnly=") + c.value + "\r\n");
        TIniFile settings = OpenSettingsFile();
        EXPECT_EQ(settings.ReadBool(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), true), c.setupReads)
            << c.value;
        EXPECT_EQ(settings.ReadBool(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), false), c.windowReads)
            << c.value;
    }
    QFile::remove(SettingsFilePath());
    // Without the settings file, the default is returned.
    EXPECT_TRUE(OpenSettingsFile().ReadBool(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), true));
}
