#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class IniFileTest : public testing::Test
{
protected:
    QString path(const char* name = "test.ini") const { return FDir.filePath(QString::fromUtf8(name)); }

    void put(const QByteArray& data, const char* name = "test.ini") const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), data.size());
    }

    QByteArray content(const char* name = "test.ini") const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    unsigned mode(const char* name = "test.ini") const
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path(name)).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

    QTemporaryDir FDir;
};

const QString S = QStringLiteral("S");
} // namespace

TEST_F(IniFileTest, ReadsUntidyFilesAsTheProfileFunctionsDo)
{
    // Byte-order mark, garbage, CR LF, LF and lone CR ends, blanks, quotes, duplicates, no final line break.
    put("\xEF\xBB\xBF"
        "orphan=1\r\n[Etc]\r\ngarbage line\nA = 1 \r; B=commented\rB=\"quoted\"\n"
        "[etc]\nA=second section\n[Other]\nA=x\nA=duplicate\nC='single'\nD=\"unbalanced'\nE=\nF=a=b\n"
        "[ Spaced ] trailing\nK=v");
    TIniFile ini(path());
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Etc", "A", "1"},     {"ETC", "a", "1"},        {"Etc", "B", "quoted"},          {"Etc", "orphan", "<none>"},
        {"Other", "A", "x"},   {"Other", "C", "single"}, {"Other", "D", "\"unbalanced'"}, {"Other", "E", ""},
        {"Other", "F", "a=b"}, {"Spaced", "K", "v"},     {"Missing", "A", "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<none>")),
                  QString::fromUtf8(c.expected))
            << c.section << '/' << c.key;
    }
    EXPECT_EQ(ini.ReadSections(),
              (QStringList{QStringLiteral("Etc"), QStringLiteral("Other"), QStringLiteral("Spaced")}));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsCreatedByAWrite)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.EraseSection(S);
    EXPECT_FALSE(QFile::exists(path()));
    ini.WriteString(S, QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(content(), QByteArray("[S]\nK=v\n"));
}

TEST_F(IniFileTest, WritesKeepOrderAndTouchOnlyTheirLines)
{
    put("; head\r\n[A]\r\nx = 1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup\r\n");
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("new"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("added"));
    ini.WriteInteger(QStringLiteral("C"), QStringLiteral("n"), -7);
    EXPECT_EQ(content(), QByteArray("; head\r\n[A]\r\nx=new\r\ny=2\r\nw=added\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup\r\n"
                                    "[C]\r\nn=-7\r\n"));
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_EQ(content(), QByteArray("; head\r\n[B]\r\nz=3\r\n[C]\r\nn=-7\r\n"));
}

TEST_F(IniFileTest, DeletesOnlyTheKeyOfTheFirstSectionOfItsName)
{
    put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n[a]\r\nx=dup\r\nlast=1");
    TIniFile ini(path());
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("missing"));
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("last"));
    EXPECT_EQ(content(), QByteArray("[A]\r\ny=2\r\n[B]\r\nx=3\r\n[a]\r\nx=dup\r\nlast=1"));
    TIniFile missing(path("missing.ini"));
    missing.DeleteKey(S, QStringLiteral("K"));
    EXPECT_FALSE(QFile::exists(path("missing.ini")));
}

TEST_F(IniFileTest, WritesIntoAFileWithoutFinalLineBreak)
{
    put("[A]\nx=1");
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    EXPECT_EQ(content(), QByteArray("[A]\nx=1\ny=2"));
    put("[A]\nx=1");
    ini.WriteBool(QStringLiteral("B"), QStringLiteral("b"), true);
    EXPECT_EQ(content(), QByteArray("[A]\nx=1\n[B]\nb=1\n"));
}

TEST_F(IniFileTest, IntegersAndBooleansReadLikeTheClassLibrary)
{
    TIniFile ini(path());
    struct Case
    {
        const char* text;
        int integer;  // with default -99
        bool boolean; // with default true
    };
    const Case cases[] = {
        {"0x10", 16, true},
        {"0X1f", 31, true},
        {"$FF", 255, true},
        {"0xFFFFFFFF", -1, true},
        {"-5", -5, true},
        {"+5", 5, true},
        {"0", 0, false},
        {"00", 0, false},
        {"abc", -99, true},
        {"12abc", -99, true},
        {"", -99, true},
        {"0x", -99, true},
        {"2147483647", 2147483647, true},
        {"2147483648", -99, true},
        {"-2147483648", -2147483647 - 1, true},
        {"0x100000000", -99, true},
        {"1.5", -99, true},
        {"１", -99, true},
    };
    for (const Case& c : cases) {
        ini.WriteString(S, QStringLiteral("V"), QString::fromUtf8(c.text));
        EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("V"), -99), c.integer) << c.text;
        EXPECT_EQ(ini.ReadBool(S, QStringLiteral("V"), true), c.boolean) << c.text;
    }
    EXPECT_FALSE(ini.ReadBool(S, QStringLiteral("Missing"), false));
}

TEST_F(IniFileTest, ValuesReadBackAsAtMost2047Characters)
{
    TIniFile ini(path());
    for (int length : {2047, 2048, 5000}) {
        const QString value(length, QLatin1Char('7'));
        ini.WriteString(S, QStringLiteral("K"), value);
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("K"), QString()), value.left(2047)) << length;
    }
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Missing"), QString(3000, QLatin1Char('d'))).size(), 2047);
}

TEST_F(IniFileTest, RefusesTextsThatWouldBreakTheLines)
{
    put("[S]\nK=v\n");
    TIniFile ini(path());
    const QString lf = QStringLiteral("a\nb");
    const QString cr = QStringLiteral("a\rb");
    EXPECT_THROW(ini.WriteString(S, QStringLiteral("K"), lf), EIniFileError);
    EXPECT_THROW(ini.WriteString(S, QStringLiteral("K"), cr), EIniFileError);
    EXPECT_THROW(ini.WriteString(lf, QStringLiteral("K"), QStringLiteral("v")), EIniFileError);
    EXPECT_THROW(ini.WriteString(S, QStringLiteral("a=b"), QStringLiteral("v")), EIniFileError);
    EXPECT_THROW(ini.WriteString(S, QStringLiteral(""), QStringLiteral("v")), EIniFileError);
    EXPECT_THROW(ini.WriteString(QStringLiteral(" "), QStringLiteral("K"), QStringLiteral("v")), EIniFileError);
    EXPECT_EQ(content(), QByteArray("[S]\nK=v\n"));
}

TEST_F(IniFileTest, AFailedWriteRaisesAndLeavesNoFileBehind)
{
    TIniFile ini(FDir.filePath(QStringLiteral("missing/folder/test.ini")));
    EXPECT_THROW(ini.WriteString(S, QStringLiteral("K"), QStringLiteral("v")), EIniFileError);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(IniFileTest, PermissionsAreKeptOrForcedToOwnerOnly)
{
    const mode_t oldMask = ::umask(022);
    TIniFile shared(path("shared.ini"));
    shared.WriteString(S, QStringLiteral("K"), QStringLiteral("1"));
    EXPECT_EQ(mode("shared.ini"), 0644u);
    ::chmod(QFile::encodeName(path("shared.ini")).constData(), 0640);
    shared.WriteString(S, QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_EQ(mode("shared.ini"), 0640u);

    TIniFile secret(path("secret.ini"), TIniFile::TAccess::OwnerOnly);
    secret.WriteString(S, QStringLiteral("K"), QStringLiteral("1"));
    EXPECT_EQ(mode("secret.ini"), 0600u);
    ::chmod(QFile::encodeName(path("secret.ini")).constData(), 0644);
    secret.WriteString(S, QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_EQ(mode("secret.ini"), 0600u);
    secret.EraseSection(S);
    EXPECT_EQ(mode("secret.ini"), 0600u);
    ::umask(oldMask);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 2); // no temporary files left
}

TEST_F(IniFileTest, LargeFileIsReadAndChangedInPlace)
{
    QByteArray data;
    data.reserve(52 * 1024 * 1024);
    const QByteArray filler(80, 'x');
    for (int section = 0; data.size() < 50 * 1024 * 1024; ++section) {
        data += "[S" + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 20; ++key) {
            data += 'k' + QByteArray::number(key) + '=' + filler + '\n';
        }
    }
    data += "[Last]\nk=end";
    put(data);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Last"), QStringLiteral("k"), QString()), QStringLiteral("end"));
    ini.WriteString(QStringLiteral("Last"), QStringLiteral("k"), QStringLiteral("changed"));
    const QByteArray after = content();
    ASSERT_EQ(after.size(), data.size() + 4);
    EXPECT_TRUE(after.startsWith(data.first(data.size() - 3)));
    EXPECT_TRUE(after.endsWith("k=changed"));
}
