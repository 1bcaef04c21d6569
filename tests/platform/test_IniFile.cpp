/*
 * Tests TIniFile, which reads and rewrites INI-style settings files. Reads tolerate untidy files
 * and find the first section and key of a name, compared without regard to case. Writes change
 * only the lines they must, so a refused value, a failed write or a file over the read cap leaves
 * the file byte for byte as it was. Each test gets its own temporary folder, with helpers that put
 * raw bytes into a file, read them back and read its permission bits. Symbolic links, permissions,
 * the 2047-character value limit and the file size cap are covered too.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class IniFileTest : public testing::Test
{
protected:
    // Every file lives in this test's own QTemporaryDir, which goes away with the fixture.
    QString path(const char* name = "test.ini") const { return FDir.filePath(QString::fromUtf8(name)); }

    void put(const QByteArray& data, const char* name = "test.ini") const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An ASSERT inside a helper leaves only the helper, and the calling test goes on.
        ASSERT_EQ(file.write(data), data.size());
    }

    QByteArray content(const char* name = "test.ini") const
    {
        QFile file(path(name));
        // A missing or unreadable file reads as empty bytes, so tests use QFile::exists to tell it
        // apart from an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    unsigned mode(const char* name = "test.ini") const
    {
        struct stat st = {};
        // Returns only the permission bits, or 0 when stat fails.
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
    // The cases below check several rules. The byte-order mark and lines before the first header
    // are skipped, so orphan is not found. Names compare without case, and the first section and
    // key of a name win, so the later [etc] and A=duplicate are not seen. A lone CR ends a line,
    // which keeps the comment and B apart. Values are trimmed and lose a matching pair of quotes
    // but keep an unbalanced one. Only the first = splits. The spaces inside [ Spaced ] and the
    // text after its bracket are dropped.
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
    // Each name appears once, in file order and with its first spelling: the later [etc] adds
    // nothing.
    EXPECT_EQ(ini.ReadSections(),
              (QStringList{QStringLiteral("Etc"), QStringLiteral("Other"), QStringLiteral("Spaced")}));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsCreatedByAWrite)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Erasing a section in a missing file must not create the file.
    ini.EraseSection(S);
    EXPECT_FALSE(QFile::exists(path()));
    ini.WriteString(S, QStringLiteral("K"), QStringLiteral("v"));
    // A new file gets LF line ends.
    EXPECT_EQ(content(), QByteArray("[S]\nK=v\n"));
}

TEST_F(IniFileTest, WritesKeepOrderAndTouchOnlyTheirLines)
{
    put("; head\r\n[A]\r\nx = 1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup\r\n");
    TIniFile ini(path());
    // Section and key match without case, so this rewrites x in the first [A] as x=new, without
    // the spaces, and the x in the later [a] stays.
    ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("new"));
    // A new key goes after the last key of its section, ahead of the blank line that ends it.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("added"));
    // A new section is appended at the end, and every added line takes the file's CR LF ends.
    ini.WriteInteger(QStringLiteral("C"), QStringLiteral("n"), -7);
    EXPECT_EQ(content(), QByteArray("; head\r\n[A]\r\nx=new\r\ny=2\r\nw=added\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup\r\n"
                                    "[C]\r\nn=-7\r\n"));
    // Erases every section named A in any case, the later [a] included, together with all their
    // lines down to the next header, blank line too. The comment before the first header stays.
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_EQ(content(), QByteArray("; head\r\n[B]\r\nz=3\r\n[C]\r\nn=-7\r\n"));
}

TEST_F(IniFileTest, SeveralKeysInOneWriteGiveTheBytesOfSingleWrites)
{
    // Both files start from these bytes: one gets three WriteString calls and the other one
    // WriteStrings call, and the results must match.
    const QByteArray start("; head\r\n[A]\r\nx = 1\r\n\r\n[B]\r\nz=3\r\n");
    const QList<std::pair<QString, QString>> values = {{QStringLiteral("X"), QStringLiteral("new")},
                                                       {QStringLiteral("w"), QStringLiteral("added")},
                                                       {QStringLiteral("x"), QStringLiteral("again")}};
    put(start, "single.ini");
    TIniFile single(path("single.ini"));
    for (const auto& [key, value] : values) {
        single.WriteString(QStringLiteral("a"), key, value);
    }
    put(start);
    TIniFile(path()).WriteStrings(QStringLiteral("a"), values);
    EXPECT_EQ(content(), content("single.ini"));
    // X and then x name the same key, so the last value wins, and w is added after it.
    EXPECT_EQ(content(), QByteArray("; head\r\n[A]\r\nx=again\r\nw=added\r\n\r\n[B]\r\nz=3\r\n"));

    // One value the file cannot hold keeps the others out as well.
    EXPECT_THROW(TIniFile(path()).WriteStrings(QStringLiteral("B"), {{QStringLiteral("y"), QStringLiteral("ok")},
                                                                     {QStringLiteral("z"), QStringLiteral("a\nb")}}),
                 EIniFileError);
    EXPECT_EQ(content(), content("single.ini"));
}

TEST_F(IniFileTest, DeletesOnlyTheKeyOfTheFirstSectionOfItsName)
{
    put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n[a]\r\nx=dup\r\nlast=1");
    TIniFile ini(path());
    // Only the first [A] loses x; the x in the later [a] stays.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    // A key that is not in the section changes nothing.
    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("missing"));
    // last lies in the later [a], not in the first, so it stays, and the file keeps its missing
    // final line break.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("last"));
    EXPECT_EQ(content(), QByteArray("[A]\r\ny=2\r\n[B]\r\nx=3\r\n[a]\r\nx=dup\r\nlast=1"));
    TIniFile missing(path("missing.ini"));
    missing.DeleteKey(S, QStringLiteral("K"));
    // Deleting from a missing file does not create it.
    EXPECT_FALSE(QFile::exists(path("missing.ini")));
}

TEST_F(IniFileTest, ErasesOnlyTheSectionsOfItsNameThatHoldNothingButBlankLines)
{
    // Each case puts Before into the file, erases A and expects After. A section goes only if
    // every line under its header is blank or whitespace, and its blank lines go with it. Of two
    // sections with that name, only the empty one goes.
    const struct
    {
        const char* What;
        QByteArray Before, After;
    } cases[] = {
        {"a header alone", "[A]\n", ""},
        {"blank lines, then another section", "[A]\n\n \t\n[B]\nk=v\n", "[B]\nk=v\n"},
        {"after another section, CR LF", "[X]\r\nk=v\r\n\r\n[a]\r\n", "[X]\r\nk=v\r\n\r\n"},
        {"a blank line before the first header stays", "\n[A]\n", "\n"},
        {"one of two of that name is empty", "[A]\n[B]\nx=1\n[a]\nk=v\n", "[B]\nx=1\n[a]\nk=v\n"},
        {"a key", "[A]\nk=v\n", "[A]\nk=v\n"},
        {"a key without a value", "[A]\nk=\n", "[A]\nk=\n"},
        {"a comment", "[A]\n; mine\n", "[A]\n; mine\n"},
        {"a line that is neither", "[A]\nstray\n", "[A]\nstray\n"},
        {"no section of that name", "[B]\n", "[B]\n"},
    };
    for (const auto& c : cases) {
        put(c.Before);
        TIniFile(path()).EraseEmptySection(QStringLiteral("A"));
        EXPECT_EQ(content(), c.After) << c.What;
    }
    // An empty-section erase on a missing file does not create it.
    TIniFile(path("missing.ini")).EraseEmptySection(S);
    EXPECT_FALSE(QFile::exists(path("missing.ini")));
}

TEST_F(IniFileTest, WritesIntoAFileWithoutFinalLineBreak)
{
    put("[A]\nx=1");
    TIniFile ini(path());
    // The new key goes after x=1 with a line break before it, and the file still ends without one.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    EXPECT_EQ(content(), QByteArray("[A]\nx=1\ny=2"));
    put("[A]\nx=1");
    // The file is reset first. A new section needs a line break after x=1, and its own lines end
    // with one; WriteBool writes true as 1.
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
    // Integers take decimal with an optional sign, or hex after 0x, 0X or $. Hex is read as 32
    // bits, so 0xFFFFFFFF gives -1. Anything past the int range, trailing text, a bare 0x, a
    // decimal point or a full-width digit gives the default. A bool is false only for text that
    // reads as 0, true for any other integer, and the default otherwise.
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
    // A missing key gives the default, here false.
    EXPECT_FALSE(ini.ReadBool(S, QStringLiteral("Missing"), false));
}

TEST_F(IniFileTest, ValuesReadBackAsAtMost2047Characters)
{
    put("[S]\nK=" + QByteArray(5000, '7') + "\n");
    TIniFile ini(path());
    // A longer stored value reads back cut to its first 2047 characters.
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("K"), QString()), QString(2047, QLatin1Char('7')));
    // A default longer than 2047 characters is cut the same way.
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Missing"), QString(3000, QLatin1Char('d'))).size(), 2047);
    const QString longest(2047, QLatin1Char('7'));
    ini.WriteString(S, QStringLiteral("K"), longest);
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("K"), QString()), longest);
}

// Whatever the writer takes reads back as written; whatever would come back otherwise (trimmed, unquoted, cut,
// made into another line or into a replacement character) is refused and the file stays as it was.
TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldNotReadBackAsWritten)
{
    // An unpaired high surrogate, which UTF-8 cannot encode.
    const QString lone = QString(QChar(0xD800));
    struct Case
    {
        QString Section;
        QString Key;
        QString Value;
    };
    const QString k = QStringLiteral("K");
    const QString v = QStringLiteral("v");
    // Values are refused if they hold line breaks, exceed 2047 characters, have whitespace at
    // either end, are wrapped in matching quotes, or hold unpaired surrogates. Section names are
    // refused if empty, if they hold a line break, NUL or surrogate, or if they have whitespace at
    // an end. Keys are refused if empty, if they hold =, if they start with [ or ;, or if they
    // have whitespace at an end.
    const Case refused[] = {
        {S, k, QStringLiteral("a\nb")},
        {S, k, QStringLiteral("a\rb")},
        {S, k, QString(2048, QLatin1Char('7'))},
        {S, k, QStringLiteral(" v")},
        {S, k, QStringLiteral("v\t")},
        {S, k, QStringLiteral("\"v\"")},
        {S, k, QStringLiteral("'v'")},
        {S, k, QStringLiteral("\"\"")},
        {S, k, QStringLiteral("''")},
        {S, k, QStringLiteral("v") + lone},
        {S, k, QString(QChar(0xDC00)) + QStringLiteral("v")},
        {QStringLiteral("a\nb"), k, v},
        {QStringLiteral(" 5"), k, v},
        {QStringLiteral("5\t"), k, v},
        {QStringLiteral(" "), k, v},
        {QString(), k, v},
        {lone, k, v},
        {QString(1, QChar(0)), k, v},
        {S, QStringLiteral("a=b"), v},
        {S, QString(), v},
        {S, QStringLiteral(" K"), v},
        {S, QStringLiteral("K "), v},
        {S, QStringLiteral("[K"), v},
        {S, QStringLiteral(";K"), v},
        {S, lone, v},
    };
    put("[S]\nK=v\n");
    TIniFile ini(path());
    for (const Case& c : refused) {
        EXPECT_THROW(ini.WriteString(c.Section, c.Key, c.Value), EIniFileError)
            << c.Section.toStdString() << "/" << c.Key.toStdString() << "=" << c.Value.toStdString();
    }
    // No refusal changed a byte of the file.
    EXPECT_EQ(content(), QByteArray("[S]\nK=v\n"));

    // These are accepted because they read back unchanged: a leading vertical tab, a ] inside a
    // section name, keys ending in ] or ;, values starting with = or holding one unbalanced quote,
    // a character outside the basic plane, a leading U+FEFF and an empty value.
    const Case taken[] = {
        {QStringLiteral("\v5"), k, v},
        {QStringLiteral("a]b"), QStringLiteral("K]"), QStringLiteral("=\"v")},
        {QStringLiteral("\U0001F600"), QStringLiteral("K;"), QStringLiteral("'v\"")},
        {QStringLiteral("\uFEFF5"), QStringLiteral("\uFEFFK"), QStringLiteral("\uFEFFv")},
        {S, k, QString()},
    };
    for (const Case& c : taken) {
        ini.WriteString(c.Section, c.Key, c.Value);
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, QStringLiteral("missing")), c.Value) << c.Section.toStdString();
        // The new section name must also be listed exactly as written.
        EXPECT_TRUE(ini.ReadSections().contains(c.Section)) << c.Section.toStdString();
    }
}

// A settings file linked into another folder stays a link; the file it points to is replaced, atomically,
// in its own folder, with the permissions the file asks for.
TEST_F(IniFileTest, WritesThroughSymbolicLinks)
{
    ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("dotfiles")));
    ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("links")));
    put("[S]\nK=old\n", "dotfiles/real.ini");
    ::chmod(QFile::encodeName(path("dotfiles/real.ini")).constData(), 0644);
    struct Case
    {
        const char* Link;
        const char* PointsTo;
    };
    // absolute.ini points by full path, relative.ini points relative to its own folder, and
    // chain.ini points through relative.ini.
    const Case cases[] = {
        {"absolute.ini", nullptr},
        {"relative.ini", "dotfiles/real.ini"},
        {"chain.ini", "relative.ini"},
        // A chain through folders: each link's target is taken from that link's own folder.
        {"dotfiles/b.ini", "real.ini"},
        {"links/a.ini", "../dotfiles/b.ini"},
    };
    int round = 0;
    for (const Case& c : cases) {
        // A null PointsTo gives the absolute path of the real file.
        const QByteArray target = c.PointsTo ? QByteArray(c.PointsTo) : QFile::encodeName(path("dotfiles/real.ini"));
        ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(path(c.Link)).constData()), 0);
        const QString value = QString::number(++round);
        // Each round writes a new number, so the check below shows that this write reached the
        // real file.
        TIniFile(path(c.Link), TIniFile::TAccess::OwnerOnly).WriteString(S, QStringLiteral("K"), value);
        // The link itself must survive rather than be replaced by a regular file.
        EXPECT_EQ(QFileInfo(path(c.Link)).isSymLink(), true) << c.Link;
        EXPECT_EQ(content("dotfiles/real.ini"), "[S]\nK=" + value.toUtf8() + "\n") << c.Link;
        // OwnerOnly narrows 0644 to 0600 on the target.
        EXPECT_EQ(mode("dotfiles/real.ini"), 0600u) << c.Link;
    }
    // No temporary files remain beside the target or the link, and links holds only its own link.
    EXPECT_EQ(QDir(path("dotfiles")).entryList(QDir::Files),
              (QStringList{QStringLiteral("b.ini"), QStringLiteral("real.ini")}));
    EXPECT_EQ(QDir(path("links")).entryList(QDir::Files), QStringList{QStringLiteral("a.ini")});

    // A link to a file not made yet makes it.
    ASSERT_EQ(::symlink("dotfiles/new.ini", QFile::encodeName(path("dangling.ini")).constData()), 0);
    TIniFile(path("dangling.ini")).WriteString(S, QStringLiteral("K"), QStringLiteral("made"));
    EXPECT_TRUE(QFileInfo(path("dangling.ini")).isSymLink());
    // The target is resolved from the link's folder, where dotfiles exists, so the file is made
    // there.
    EXPECT_EQ(content("dotfiles/new.ini"), QByteArray("[S]\nK=made\n"));

    ASSERT_EQ(::symlink("loop.ini", QFile::encodeName(path("loop.ini")).constData()), 0);
    // A link that points to itself cannot be resolved, so the write throws.
    EXPECT_THROW(TIniFile(path("loop.ini")).WriteString(S, QStringLiteral("K"), QStringLiteral("v")), EIniFileError);
}

TEST_F(IniFileTest, AFailedWriteRaisesAndLeavesNoFileBehind)
{
    TIniFile ini(FDir.filePath(QStringLiteral("missing/folder/test.ini")));
    EXPECT_THROW(ini.WriteString(S, QStringLiteral("K"), QStringLiteral("v")), EIniFileError);
    // No folder and no temporary file is left in the test folder.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(IniFileTest, PermissionsAreKeptOrForcedToOwnerOnly)
{
    // With mask 022, a new shared file comes out as 0644.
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

// The read cap is lowered to the size of a file of a few hundred sections, so that the file comes right up to
// it without taking tens of megabytes: up to the cap it is read and changed in place, a byte beyond it reads
// as no file and refuses every change.
TEST_F(IniFileTest, AFileUpToTheReadCapIsReadAndChangedInPlace)
{
    QByteArray data;
    const QByteArray filler(80, 'x');
    // 300 sections of 20 keys with 80-character values make roughly half a megabyte, and [Last]
    // ends the file without a final line break.
    for (int section = 0; section < 300; ++section) {
        data += "[S" + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 20; ++key) {
            data += 'k' + QByteArray::number(key) + '=' + filler + '\n';
        }
    }
    data += "[Last]\nk=end";
    // The cap is the file's exact size.
    const qint64 cap = data.size();
    put(data);
    TIniFile ini(path(), TIniFile::TAccess::Shared, cap);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Last"), QStringLiteral("k"), QString()), QStringLiteral("end"));
    ini.WriteString(QStringLiteral("Last"), QStringLiteral("k"), QStringLiteral("changed"));
    const QByteArray after = content();
    // The value goes from end to changed, 3 characters to 7, so the file grows by 4 bytes.
    ASSERT_EQ(after.size(), data.size() + 4);
    // Everything before end is untouched, and no line break is added.
    EXPECT_TRUE(after.startsWith(data.first(data.size() - 3)));
    EXPECT_TRUE(after.endsWith("k=changed"));

    // One byte over the cap.
    const QByteArray over = data + '\n';
    put(over);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Last"), QStringLiteral("k"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    EXPECT_EQ(ini.ReadSections(), QStringList());
    EXPECT_THROW(ini.WriteString(QStringLiteral("Last"), QStringLiteral("k"), QStringLiteral("x")), EIniFileError);
    EXPECT_THROW(ini.DeleteKey(QStringLiteral("S0"), QStringLiteral("k0")), EIniFileError);
    EXPECT_THROW(ini.EraseSection(QStringLiteral("S0")), EIniFileError);
    // None of the refused changes wrote to the file.
    EXPECT_EQ(content(), over);
}

// Made without a cap, the file is read up to the cap of our own files: a file of exactly that size is read to
// its last line, one a byte larger reads as no file. Both are sparse, so neither costs its size on the disk.
TEST_F(IniFileTest, WithoutACapAFileIsReadUpToTheCapOfOurFiles)
{
    // The leading line break keeps [Last] on a line of its own after the zero bytes that the
    // resize leaves.
    const QByteArray tail = "\n[Last]\nk=end";
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file with resize leaves a hole instead of written bytes, so the file reaches
        // the cap cheaply.
        ASSERT_TRUE(file.resize(DefaultFileReadCap - tail.size()));
        ASSERT_TRUE(file.seek(DefaultFileReadCap - tail.size()));
        ASSERT_EQ(file.write(tail), tail.size());
    }
    // The file is exactly DefaultFileReadCap bytes long.
    ASSERT_EQ(QFileInfo(path()).size(), DefaultFileReadCap);
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Last"), QStringLiteral("k"), QString()), QStringLiteral("end"));

    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::Append));
        // One byte past the cap: the same TIniFile, reading the file again, now finds nothing.
        ASSERT_EQ(file.write("\n"), 1);
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("Last"), QStringLiteral("k"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
}
