/*
 * Tests TOstrelCustomScheme, which opens its page through a shell hook and registers, recognises
 * and erases the running executable as the desktop's default handler for its scheme type. It does
 * this by writing a desktop entry under the user's data folder and a line in mimeapps.list. The
 * fixture resets a test home and points XDG_DATA_DIRS at a system folder under it, so only entries
 * the tests write count. It also replaces the platform with a fixed executable path and a shell
 * hook that records calls in FShellCalls and answers FShellAnswer. Files are written with Put and
 * read with Content. DesktopDefault asks xdg-mime, to confirm that the written list reads as the
 * desktop reads it.
 */
#include "OstrelCustomScheme.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace
{
// One field per argument of the shell hook, so a test can check each of them.
struct TShellCall
{
    QString File, Parameters, Operation;
    bool Threaded;
};

QByteArray Content(const QString& path)
{
    QFile file(path);
    // The "<missing>" marker lets a test compare an absent file like content; the erase cases
    // expect it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& data)
{
    // Parent folders are created first, since the reset home may not have them yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A fatal failure here only leaves Put, not the calling test, as gtest's ASSERT macros do in
    // helper functions.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class OstrelCustomSchemeTest : public ::testing::Test
{
protected:
    QString FExePath = QStringLiteral("/opt/Tempril/bin/tempril");
    QList<TShellCall> FShellCalls;
    bool FShellAnswer = true;
    TOstrelCustomScheme FScheme{QStringLiteral("Tempril"), QStringLiteral("https://relay.invalid/start")};
    const QString FHome = TestEnvironment::HomeDir();
    const QString FUserEntry = FHome + QStringLiteral("/data/applications/tempril.desktop");
    const QString FDefaults = FHome + QStringLiteral("/config/mimeapps.list");
    const QString FSystemApps = FHome + QStringLiteral("/system/applications/");

    void SetUp() override
    {
        TestEnvironment::ResetHome();
        // The system folder is cleared so that an installed entry from an earlier case cannot
        // count. The case loop below calls SetUp again for this reason.
        QDir(FHome + QStringLiteral("/system")).removeRecursively();
        // The machine's own entries must not count.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(FHome + QStringLiteral("/system")));
        TOstrelCustomScheme::SetPlatform(
            {[this] { return FExePath; },
             [this](const QString& file, const QString& parameters, bool threaded, const QString& operation) {
                 FShellCalls.append({file, parameters, operation, threaded});
                 return FShellAnswer;
             }});
    }
    void TearDown() override
    {
        TOstrelCustomScheme::ResetPlatform();
        qunsetenv("XDG_DATA_DIRS");
    }

    // The default handler as the desktop's own tool reads it.
    QString DesktopDefault() const
    {
        QProcess query;
        // Asks for the default handler of the scheme's type. If the tool does not finish, "<no
        // xdg-mime>" is returned, which matches no expected value.
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tempril")});
        return query.waitForFinished() ? QString::fromUtf8(query.readAllStandardOutput()).trimmed()
                                       : QStringLiteral("<no xdg-mime>");
    }
};
} // namespace

// Each call goes through the shell hook separately, with the URL as the file, no parameters, the
// "open" operation and the threaded flag set.
TEST_F(OstrelCustomSchemeTest, OpensItsPageOnAThreadOfTheShell)
{
    EXPECT_EQ(FScheme.Url(), QStringLiteral("https://relay.invalid/start"));
    FScheme.OpenUrl();
    FScheme.OpenUrl();
    ASSERT_EQ(FShellCalls.size(), 2);
    EXPECT_EQ(FShellCalls[0].File, QStringLiteral("https://relay.invalid/start"));
    EXPECT_EQ(FShellCalls[0].Parameters, QString());
    EXPECT_EQ(FShellCalls[0].Operation, QStringLiteral("open"));
    EXPECT_TRUE(FShellCalls[0].Threaded);
}

TEST_F(OstrelCustomSchemeTest, APageTheShellDoesNotTakeIsReportedWhenAsked)
{
    // A refused page is reported only when a callback is given. The call without one still reaches
    // the shell, and a successful call reports nothing.
    FShellAnswer = false;
    QStringList reasons;
    FScheme.OpenUrl([&reasons](const QString& reason) { reasons << reason; });
    FScheme.OpenUrl();
    EXPECT_EQ(reasons, QStringList{QStringLiteral("the desktop did not take it")});
    EXPECT_EQ(FShellCalls.size(), 2);
    FShellAnswer = true;
    FScheme.OpenUrl([&reasons](const QString& reason) { reasons << reason; });
    EXPECT_EQ(reasons.size(), 1);
}

TEST_F(OstrelCustomSchemeTest, RegistersTheRunningExecutableAsTheDesktopsDefaultHandler)
{
    // The new default line must go at the end of the Default Applications section, before its
    // blank line, while the other section stays as it was.
    Put(FDefaults, "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\nimage/png=v.desktop;\n");
    // A path with a blank is quoted in Exec; the path without one at 537 is written bare.
    FExePath = QStringLiteral("/opt/my apps/bin/tempril");
    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_EQ(Content(FUserEntry), QByteArray("[Desktop Entry]\nType=Application\nName=Tempril\nIcon=tempril\n"
                                              "Exec=\"/opt/my apps/bin/tempril\" %u\nTerminal=false\n"
                                              "MimeType=x-scheme-handler/tempril;\n"));
    EXPECT_EQ(Content(FDefaults), QByteArray("[Default Applications]\ntext/html=browser.desktop\n"
                                             "x-scheme-handler/tempril=tempril.desktop\n\n"
                                             "[Added Associations]\nimage/png=v.desktop;\n"));
    EXPECT_EQ(DesktopDefault(), QStringLiteral("tempril.desktop"));

    // Registering again, as another executable, rewrites both in place.
    FExePath = QStringLiteral("/usr/bin/tempril");
    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_TRUE(Content(FUserEntry).contains("\nExec=/usr/bin/tempril %u\n"));
    // Registering again replaces our line instead of adding a second one.
    EXPECT_EQ(Content(FDefaults).count("x-scheme-handler/tempril="), 1);
}

TEST_F(OstrelCustomSchemeTest, RecognisesOnlyADefaultThatStartsTheRunningExecutable)
{
    EXPECT_FALSE(FScheme.RegExists());
    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_TRUE(FScheme.RegExists());
    // Differs from the registered path only in ASCII letter case, so it still counts as the same
    // executable.
    FExePath = QStringLiteral("/opt/tempril/BIN/Tempril");
    EXPECT_TRUE(FScheme.RegExists());
    FExePath = QStringLiteral("/home/copy/tempril");
    EXPECT_FALSE(FScheme.RegExists());
    // Only ASCII letters are compared without case.
    FExePath = QString::fromUtf16(u"/opt/\u00C9/tempril");
    ASSERT_TRUE(FScheme.RegSet());
    FExePath = QString::fromUtf16(u"/opt/\u00E9/tempril");
    EXPECT_FALSE(FScheme.RegExists());
}

TEST_F(OstrelCustomSchemeTest, FollowsTheDefaultToTheEntryTheDesktopWouldStart)
{
    // The command matches the fixture's default FExePath, so this entry counts as ours.
    const QByteArray ours = "[Desktop Entry]\nType=Application\nExec=/opt/Tempril/bin/tempril %u\n";
    struct Case
    {
        const char* What;
        QByteArray Default;
        QByteArray UserEntry;   // tempril.desktop in the user's folder, when not empty
        QByteArray SystemEntry; // tempril.desktop in the system's folder, when not empty
        bool Expected;
    };
    // The default list is followed in order: a name without an entry is skipped, and an entry in
    // the user's folder hides an installed one of the same name.
    const Case cases[] = {
        {"an entry of ours that is not the default", "", ours, "", false},
        {"the default is another program", "x-scheme-handler/tempril=other.desktop", ours, "", false},
        {"the default names a missing entry first", "x-scheme-handler/tempril=gone.desktop;tempril.desktop;", ours, "",
         true},
        {"the installed entry is the default", "x-scheme-handler/tempril=tempril.desktop", "", ours, true},
        {"the user's entry hides the installed one", "x-scheme-handler/tempril=tempril.desktop",
         "[Desktop Entry]\nExec=/elsewhere/tempril %u\n", ours, false},
        {"an entry without a command", "x-scheme-handler/tempril=tempril.desktop", "[Desktop Entry]\n", "", false},
    };
    for (const Case& c : cases) {
        // Runs SetUp again so each case starts from a fresh home and a fresh system folder.
        SetUp();
        // An empty Default gives a section that holds only a blank line.
        Put(FDefaults, "[Default Applications]\n" + c.Default + "\n");
        if (!c.UserEntry.isEmpty())
            Put(FUserEntry, c.UserEntry);
        if (!c.SystemEntry.isEmpty())
            Put(FSystemApps + QStringLiteral("tempril.desktop"), c.SystemEntry);
        EXPECT_EQ(FScheme.RegExists(), c.Expected) << c.What;
    }
}

TEST_F(OstrelCustomSchemeTest, ErasesTheDefaultAndTheEntryOfTheUsersOwnRegistration)
{
    const QByteArray others = "[Default Applications]\ntext/html=browser.desktop\n";
    Put(FDefaults, others);
    // With nothing registered the erase reports false and leaves the list byte for byte as it was.
    EXPECT_FALSE(FScheme.RegErase()) << "nothing was registered";
    EXPECT_EQ(Content(FDefaults), others);

    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_TRUE(FScheme.RegErase());
    EXPECT_FALSE(QFile::exists(FUserEntry));
    EXPECT_EQ(Content(FDefaults), others);
    // Once erased, the desktop's tool reports no default at all.
    EXPECT_EQ(DesktopDefault(), QString());

    // Another handler listed beside ours stays the default.
    ASSERT_TRUE(FScheme.RegSet());
    // Our entry is listed first beside another handler, and only our name may leave the list.
    Put(FDefaults, "[Default Applications]\nx-scheme-handler/tempril=tempril.desktop;other.desktop;\n");
    EXPECT_TRUE(FScheme.RegErase());
    EXPECT_EQ(Content(FDefaults), QByteArray("[Default Applications]\nx-scheme-handler/tempril=other.desktop;\n"));
}

TEST_F(OstrelCustomSchemeTest, ErasingLeavesNoSectionListOrFolderThatItEmptied)
{
    const QByteArray ours = "x-scheme-handler/tempril=tempril.desktop\n";
    const struct
    {
        const char* What;
        QByteArray Before, After;
    } cases[] = {
        {"ours alone", "[Default Applications]\n" + ours, "<missing>"},
        {"blank lines around", "\n[Default Applications]\n" + ours + "\n \n", "<missing>"},
        {"another section", "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n" + ours,
         "[Added Associations]\ntext/plain=ed.desktop;\n\n"},
        {"a comment in our section", "[Default Applications]\n# mine\n" + ours, "[Default Applications]\n# mine\n"},
        {"a comment before it", "; mine\n[Default Applications]\n" + ours, "; mine\n"},
    };
    for (const auto& c : cases) {
        // RegSet runs each round because the previous erase removed the entry and its folder.
        ASSERT_TRUE(FScheme.RegSet());
        Put(FDefaults, c.Before);
        EXPECT_TRUE(FScheme.RegErase()) << c.What;
        EXPECT_EQ(Content(FDefaults), c.After) << c.What;
        // The applications folder is removed as well, since our entry was the only file in it.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(FUserEntry).path())) << c.What << ": the folder held ours alone";
    }
    // The configuration folder and the data folder must stay even when the list inside them is
    // deleted.
    EXPECT_TRUE(QFileInfo(FDefaults).dir().exists()) << "the configuration folder is the desktop's";
    EXPECT_TRUE(QDir(FHome + QStringLiteral("/data")).exists());

    // The list as the desktop's own tool writes it; the applications folder holds another program's entry.
    const QString otherEntry = QFileInfo(FUserEntry).path() + QStringLiteral("/other.desktop");
    Put(otherEntry, "[Desktop Entry]\n");
    ASSERT_TRUE(FScheme.RegSet());
    // The list is removed so that the desktop's tool writes it afresh in its own layout.
    QFile::remove(FDefaults);
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("tempril.desktop"),
                                                       QStringLiteral("x-scheme-handler/tempril")}),
        0);
    ASSERT_EQ(DesktopDefault(), QStringLiteral("tempril.desktop"));
    EXPECT_TRUE(FScheme.RegErase());
    EXPECT_FALSE(QFileInfo::exists(FDefaults));
    EXPECT_FALSE(QFileInfo::exists(FUserEntry));
    // Another program's entry is untouched, so its folder stays too.
    EXPECT_EQ(Content(otherEntry), QByteArray("[Desktop Entry]\n"));

    // A list kept elsewhere and linked in stays a link, to a file that says nothing any more.
    const QString kept = FHome + QStringLiteral("/data/dotfiles/mimeapps.list");
    Put(kept, "[Default Applications]\n" + ours);
    // The list is a symbolic link. Erasing writes through it, empties the file it points to, and
    // keeps the link.
    ASSERT_TRUE(QFile::link(kept, FDefaults));
    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_TRUE(FScheme.RegErase());
    EXPECT_TRUE(QFileInfo(FDefaults).isSymLink());
    EXPECT_EQ(Content(kept), QByteArray());
}

TEST_F(OstrelCustomSchemeTest, LeavesARegistrationWithoutAnEntryOfTheUsersAlone)
{
    // The default names the installed entry: the user's registration was never made, so nothing is erased.
    const QByteArray defaults = "[Default Applications]\nx-scheme-handler/tempril=tempril.desktop\n";
    // Only an installed entry exists, with none in the user's folder.
    Put(FDefaults, defaults);
    Put(FSystemApps + QStringLiteral("tempril.desktop"), "[Desktop Entry]\nExec=/usr/bin/tempril %u\n");
    EXPECT_FALSE(FScheme.RegErase());
    EXPECT_EQ(Content(FDefaults), defaults);
    EXPECT_TRUE(QFile::exists(FSystemApps + QStringLiteral("tempril.desktop")));
}

TEST_F(OstrelCustomSchemeTest, ADefaultWhoseEntryIsGoneIsErasedAndOneWhoseEntryExistsStays)
{
    // The user deleted the entry by hand: the default line names nothing and goes; others beside it stay.
    ASSERT_TRUE(FScheme.RegSet());
    Put(FDefaults, "[Default Applications]\ntext/html=browser.desktop\n"
                   "x-scheme-handler/tempril=tempril.desktop;other.desktop;\n");
    ASSERT_TRUE(QFile::remove(FUserEntry));
    // RegErase reports false because the user's entry is gone. EraseDanglingDefault then removes
    // just our name from the default line.
    EXPECT_FALSE(FScheme.RegErase());
    EXPECT_TRUE(FScheme.EraseDanglingDefault());
    EXPECT_EQ(
        Content(FDefaults),
        QByteArray("[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/tempril=other.desktop;\n"));
    EXPECT_FALSE(FScheme.EraseDanglingDefault()) << "nothing of ours is left";

    // A list of our default alone goes with it.
    Put(FDefaults, "[Default Applications]\nx-scheme-handler/tempril=tempril.desktop\n");
    // When our default is all the list held, the file is deleted.
    EXPECT_TRUE(FScheme.EraseDanglingDefault());
    EXPECT_FALSE(QFileInfo::exists(FDefaults));

    // An installed entry of the same name still exists: the default is live and stays.
    const QByteArray defaults = "[Default Applications]\nx-scheme-handler/tempril=tempril.desktop\n";
    Put(FDefaults, defaults);
    Put(FSystemApps + QStringLiteral("tempril.desktop"), "[Desktop Entry]\nExec=/usr/bin/tempril %u\n");
    // An installed entry of that name makes the default live, so it is kept.
    EXPECT_FALSE(FScheme.EraseDanglingDefault());
    EXPECT_EQ(Content(FDefaults), defaults);
}

TEST_F(OstrelCustomSchemeTest, ABlankSchemeNameTouchesNothing)
{
    // A scheme name of blanks only is refused, and neither the data folder nor the configuration
    // folder gains anything.
    TOstrelCustomScheme blank(QStringLiteral("  "), QString());
    EXPECT_FALSE(blank.RegSet());
    EXPECT_FALSE(blank.RegErase());
    EXPECT_TRUE(QDir(FHome + QStringLiteral("/data")).isEmpty());
    EXPECT_TRUE(QDir(FHome + QStringLiteral("/config")).isEmpty());
}
