/*
 * Exercises the Setup dialog end to end. Each test runs ShowSetupDialog modally and drives its
 * controls from a zero-delay timer callback, which fires once the modal loop is running, then
 * checks the settings file and the two pattern files on disk. The SetupDialogTest fixture resets
 * the profile home and collects Qt warnings through a message handler. It also swaps message
 * boxes, desktop openings and, in one test, file syncing for hooks that record each request, so
 * nothing is shown and every error text can be compared. TearDown removes those hooks and fails
 * the test if any warning was logged. Further tests cover the link caption helpers and check that
 * saved settings reach the timestamp window that opens next.
 */
#include "EnTimestampConst.h"
#include "FileSync.h"
#include "LinkCaption.h"
#include "MessageDlgCenter.h"
#include "PatternFile.h"
#include "SetupFormUnit.h"
#include "ShellExecuteOpen.h"
#include "TestEnvironment.h"
#include "TimestampWindowTestSupport.h"
#include "VersionText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <mutex>

#include <sys/stat.h>

namespace
{
// Prefix that every saved pattern file starts with. The tests compare whole files against it, so a
// pattern file saved from an empty memo is exactly these bytes and nothing more.
const QByteArray Bom("\xEF\xBB\xBF");

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as the sentinel "<missing>", so an absent file compares
    // like any other content; the case tables below use the same sentinel for "no file".
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test, which
    // then goes on with the file unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

unsigned ModeOf(const QString& path)
{
    struct stat st = {};
    // Only the permission bits survive the 0777 mask, so 0600 means owner read and write only; a
    // failed stat gives 0, which no expected mode equals.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

template <typename T> T* Control(const QWidget* form, const char* name)
{
    // Looks the child up by object name, so the names used in the tests must match the form's
    // object names.
    T* control = form->findChild<T*>(QLatin1String(name));
    // A missing child is reported as a nonfatal failure tagged with the name, and null is still
    // returned to the caller.
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Qt's warnings while a test runs: none of them may pass unnoticed.
QStringList& Warnings()
{
    // A function-local static, because the message handler is a plain function pointer that cannot
    // capture the fixture; SetUp clears it for each test.
    static QStringList warnings;
    return warnings;
}

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug and info output is ignored; anything at warning level or above is kept for TearDown to
    // report.
    if (type != QtDebugMsg && type != QtInfoMsg)
        Warnings().append(message);
}

// A fresh profile, message boxes and desktop openings recorded instead of shown.
class SetupDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Runs first, so every test starts from a fresh profile before any dialog reads its files.
        TestEnvironment::ResetHome();
        Warnings().clear();
        // Keeps the previous handler so TearDown can put it back.
        FOldHandler = qInstallMessageHandler(RecordWarning);
        // Each message box request is stored and answered mrOk, as if the user pressed OK, so the
        // code under test carries on without a modal box blocking the test.
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            FMessages.push_back(request);
            return mrOk;
        });
        // Records each desktop opening as "file|params" and reports success; Opened reads the list
        // under the same mutex.
        SetShellOpenHook([this](const QString& file, const QString& params) {
            std::lock_guard lock(FOpenedMutex);
            FOpened.append(file + QLatin1Char('|') + params);
            return true;
        });
    }

    void TearDown() override
    {
        // Empty functions put the real behaviour back, so a hook set by one test or case cannot
        // reach the next test.
        SetFileSyncHook({});
        SetShellOpenHook({});
        SetMessageDlgHook({});
        qInstallMessageHandler(FOldHandler);
        // Checked only after the old handler is restored, so nothing logged during the comparison
        // itself is collected.
        EXPECT_EQ(Warnings(), QStringList());
    }

    // Runs the dialog as the Setup menu item does; inside sees it open, then it ends by the given button.
    bool RunSetup(const std::function<void(TSetupForm&)>& inside, const char* endButton = "SaveButton")
    {
        bool ran = false;
        // A zero-delay timer is delivered only once an event loop runs, which is the dialog's own
        // modal loop inside ShowSetupDialog, so the active modal widget is the Setup dialog by
        // then.
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<TSetupForm*>(QApplication::activeModalWidget());
            ran = dialog != nullptr;
            if (!dialog)
                return;
            inside(*dialog);
            // Ends the dialog through the chosen button after the test body has run; tests whose
            // body makes Save fail set things right first, so this final click is the one that
            // succeeds.
            Control<QPushButton>(dialog, endButton)->click();
            // A dialog still showing would keep the modal loop, and the test, waiting forever;
            // rejecting it ends the loop after the failure is recorded.
            if (dialog->isVisible()) {
                ADD_FAILURE() << endButton << " left the dialog open";
                dialog->reject();
            }
        });
        // True only when the dialog ended by a successful Save; Cancel, Escape and close all give
        // false in the tests below.
        const bool saved = ShowSetupDialog();
        EXPECT_TRUE(ran) << "the dialog did not open";
        return saved;
    }

    QStringList Opened()
    {
        // Returns a copy taken under the lock rather than a reference to the shared list.
        std::lock_guard lock(FOpenedMutex);
        return FOpened;
    }

    // The handler that was installed before SetUp, restored in TearDown.
    QtMessageHandler FOldHandler = nullptr;
    // Every message box request in order; tests clear it between cases and count it to prove how
    // many boxes were asked for.
    std::vector<TMessageDlgRequest> FMessages;
    std::mutex FOpenedMutex;
    // Entries of the form "file|params", appended by the shell open hook.
    QStringList FOpened;
};
} // namespace

TEST_F(SetupDialogTest, FirstUseShowsTheDefaultsAndSaveWritesAllThreeFiles)
{
    // On first use the third tab is shown, AlwaysCreatedEqUpdated is off, PastDateOnly is on, and
    // both memos are empty.
    const bool saved = RunSetup([](TSetupForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup"));
        EXPECT_EQ(Control<QTabWidget>(&dialog, "PageControl1")->currentWidget()->objectName(),
                  QStringLiteral("TabSheet3"));
        EXPECT_FALSE(Control<QCheckBox>(&dialog, "AlwaysCreatedEqUpdatedCheckBox")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox")->isChecked());
        EXPECT_EQ(Control<QPlainTextEdit>(&dialog, "RegExpDateMemo")->toPlainText(), QString());
        EXPECT_EQ(Control<QPlainTextEdit>(&dialog, "RegExpTimeMemo")->toPlainText(), QString());
        EXPECT_GE(dialog.width(), 531);
        EXPECT_GE(dialog.height(), 455);
    });
    EXPECT_TRUE(saved);
    // Save writes both keys under [Etc], with LF line ends, in this order.
    EXPECT_EQ(ReadBytes(SettingsFilePath()), QByteArray("[Etc]\nAlwaysCreatedEqUpdated=0\nPastDateOnly=1\n"));
    for (const QString& path : {DateRegexFilePath(), TimeRegexFilePath()})
        EXPECT_EQ(ReadBytes(path), Bom) << path.toStdString();
    for (const QString& path : {SettingsFilePath(), DateRegexFilePath(), TimeRegexFilePath()})
        EXPECT_EQ(ModeOf(path), 0600u) << path.toStdString();
    EXPECT_TRUE(FMessages.empty());
}

TEST_F(SetupDialogTest, PatternFilesComeBackByteForByte)
{
    struct Case
    {
        const char* name;
        QByteArray file; // "<missing>" for no file
        QString shown;   // the memo's lines, joined by LF
        QByteArray saved;
    };
    // Loading turns CR, LF and CR LF alike into memo line breaks; saving always writes the prefix
    // and CR LF. For example "a\r\n\nb\r\rc" shows as lines a, blank, b, blank, c and is saved as
    // "a\r\n\r\nb\r\n\r\nc". A trailing break is kept, and a file that already has the prefix and
    // CR LF comes back unchanged.
    const Case cases[] = {
        {"mark and CR LF", Bom + "(\\d{4})/(\\d\\d)\r\nb", QStringLiteral("(\\d{4})/(\\d\\d)\nb"),
         Bom + "(\\d{4})/(\\d\\d)\r\nb"},
        {"no mark, LF", "a\nb", QStringLiteral("a\nb"), Bom + "a\r\nb"},
        {"CR with a break at the end", "a\rb\r", QStringLiteral("a\nb\n"), Bom + "a\r\nb\r\n"},
        {"CR LF with a break at the end", "a\r\nb\r\n", QStringLiteral("a\nb\n"), Bom + "a\r\nb\r\n"},
        {"mixed ends and blank lines", "a\r\n\nb\r\rc", QStringLiteral("a\n\nb\n\nc"), Bom + "a\r\n\r\nb\r\n\r\nc"},
        {"no-break space and Japanese kept", Bom + "(\\d+)\xE5\xB9\xB4\xC2\xA0 \r\n",
         QStringLiteral("(\\d+)年  \n"), // the editor's plain text shows the no-break space as a blank
         Bom + "(\\d+)\xE5\xB9\xB4\xC2\xA0 \r\n"},
        {"empty file", "", QString(), Bom},
        {"mark only", Bom, QString(), Bom},
        {"missing file", "<missing>", QString(), Bom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {DateRegexFilePath(), TimeRegexFilePath()}) {
            // Removing the file first keeps a previous case's file from leaking in; the
            // missing-file case writes nothing after this.
            QFile::remove(path);
            if (c.file != "<missing>")
                WriteBytes(path, c.file);
        }
        // Both memos load the same bytes, so both must show the same text and save the same file.
        EXPECT_TRUE(RunSetup([&c](TSetupForm& dialog) {
            for (const char* memo : {"RegExpDateMemo", "RegExpTimeMemo"})
                EXPECT_EQ(Control<QPlainTextEdit>(&dialog, memo)->toPlainText(), c.shown) << memo;
        }));
        EXPECT_EQ(ReadBytes(DateRegexFilePath()), c.saved);
        EXPECT_EQ(ReadBytes(TimeRegexFilePath()), c.saved);
    }
}

TEST_F(SetupDialogTest, TypedLinesAreSavedWithCrLfAndNoBreakAdded)
{
    // Return in the middle of the date memo gives one CR LF and no trailing break; Return at the
    // end of the time memo is saved as a trailing CR LF. Save neither adds nor drops a final
    // break.
    RunSetup([](TSetupForm& dialog) {
        auto* date = Control<QPlainTextEdit>(&dialog, "RegExpDateMemo");
        QTest::keyClicks(date, QStringLiteral("one"));
        QTest::keyClick(date, Qt::Key_Return);
        QTest::keyClicks(date, QStringLiteral("two"));
        auto* time = Control<QPlainTextEdit>(&dialog, "RegExpTimeMemo");
        QTest::keyClicks(time, QStringLiteral("last"));
        QTest::keyClick(time, Qt::Key_Return);
    });
    EXPECT_EQ(ReadBytes(DateRegexFilePath()), Bom + "one\r\ntwo");
    EXPECT_EQ(ReadBytes(TimeRegexFilePath()), Bom + "last\r\n");
}

TEST_F(SetupDialogTest, SwitchesAreSavedAndShownAgain)
{
    // All four combinations of the two switches, each saved by one run and read back by a second
    // run.
    for (const bool always : {false, true}) {
        for (const bool pastOnly : {false, true}) {
            RunSetup([&](TSetupForm& dialog) {
                Control<QCheckBox>(&dialog, "AlwaysCreatedEqUpdatedCheckBox")->setChecked(always);
                Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox")->setChecked(pastOnly);
            });
            // Values are stored as the strings "1" and "0" under [Etc].
            const TIniFile settings = OpenSettingsFile();
            EXPECT_EQ(settings.ReadString(QStringLiteral("Etc"), QStringLiteral("AlwaysCreatedEqUpdated"), {}),
                      always ? QStringLiteral("1") : QStringLiteral("0"));
            EXPECT_EQ(settings.ReadString(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), {}),
                      pastOnly ? QStringLiteral("1") : QStringLiteral("0"));
            // The second run only reads, so it ends by Cancel and leaves the file as the first run
            // wrote it.
            RunSetup(
                [&](TSetupForm& dialog) {
                    EXPECT_EQ(Control<QCheckBox>(&dialog, "AlwaysCreatedEqUpdatedCheckBox")->isChecked(), always);
                    EXPECT_EQ(Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox")->isChecked(), pastOnly);
                },
                "CancelButton");
        }
    }
}

TEST_F(SetupDialogTest, CancelEscAndCloseChangeNoFile)
{
    // A PastDateOnly value that is not written as 0 or 1 loads unchecked, as the first check in
    // the body shows, and the file must survive byte for byte.
    WriteBytes(SettingsFilePath(), "[Etc]\nPastDateOnly=0x0\n");
    // The date file has no prefix and an LF break, and the time file is absent; a Save would have
    // changed all three.
    WriteBytes(DateRegexFilePath(), "date\n");
    const std::function<void(TSetupForm&)> endings[] = {
        [](TSetupForm& dialog) { Control<QPushButton>(&dialog, "CancelButton")->click(); },
        [](TSetupForm& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](TSetupForm& dialog) { dialog.close(); },
    };
    for (const auto& end : endings) {
        // Each ending closes the dialog itself, so RunSetup's own Cancel click comes after the
        // dialog has ended and its visibility check passes.
        const bool saved = RunSetup(
            [&end](TSetupForm& dialog) {
                EXPECT_FALSE(Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox")->isChecked());
                Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox")->setChecked(true);
                Control<QCheckBox>(&dialog, "AlwaysCreatedEqUpdatedCheckBox")->setChecked(true);
                Control<QPlainTextEdit>(&dialog, "RegExpDateMemo")->setPlainText(QStringLiteral("changed"));
                Control<QPlainTextEdit>(&dialog, "RegExpTimeMemo")->setPlainText(QStringLiteral("new"));
                end(dialog);
            },
            "CancelButton");
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(SettingsFilePath()), QByteArray("[Etc]\nPastDateOnly=0x0\n"));
        EXPECT_EQ(ReadBytes(DateRegexFilePath()), QByteArray("date\n"));
        // Cancelling must not even create the missing time file.
        EXPECT_FALSE(QFile::exists(TimeRegexFilePath()));
    }
}

TEST_F(SetupDialogTest, EveryVersionPlaceholderIsReplacedCaseSensitively)
{
    const QString version = GetExeFileVersion();
    // An empty version would let the placeholder comparisons pass without proving anything.
    ASSERT_FALSE(version.isEmpty());
    RunSetup(
        [&version](TSetupForm& dialog) {
            // The about text is split on LF, since the memo's plain text uses LF between lines.
            const QStringList lines =
                Control<QPlainTextEdit>(&dialog, "_AboutMemo")->toPlainText().split(QLatin1Char('\n'));
            ASSERT_GE(lines.size(), 5);
            EXPECT_EQ(lines[0], QStringLiteral("Tempril -  version ") + version);
            EXPECT_EQ(lines[4], QStringLiteral("このアプリケーションを利用して受けた、いかなる損害も作者は負いません"));
        },
        "CancelButton");

    // A text put in place before the dialog shows, as the language file does.
    TSetupForm dialog;
    auto* about = Control<QPlainTextEdit>(&dialog, "_AboutMemo");
    // Only the exact, case-sensitive "$version$" is a placeholder: "$Version$" and the
    // unterminated "$version" stay as typed.
    about->setPlainText(QStringLiteral("$version$ and $version$, not $Version$ nor $version"));
    // The replacement happens when the dialog is shown, so text set beforehand is replaced too.
    dialog.show();
    EXPECT_EQ(about->toPlainText(),
              version + QStringLiteral(" and ") + version + QStringLiteral(", not $Version$ nor $version"));
    EXPECT_TRUE(about->isReadOnly());
}

TEST_F(SetupDialogTest, TheLinkOpensTheProfileFolderOnTheDesktop)
{
    // Removing the profile folder first proves the link creates it when it is missing.
    QDir(ProfileFolder()).removeRecursively();
    TSetupForm dialog;
    auto* link = Control<QLabel>(&dialog, "ProfileLinkLabel");
    // The caption's "&O" becomes an underlined O inside a link with the target "#".
    EXPECT_EQ(link->text(), QStringLiteral("<a href=\"#\"><u>O</u>pen Profile Folder</a>"));
    // Qt must not try to open "#" itself; the dialog handles the link signal instead.
    EXPECT_FALSE(link->openExternalLinks());
    emit link->linkActivated(QStringLiteral("#"));
    // The folder is opened with empty parameters, hence nothing after the bar.
    EXPECT_EQ(Opened(), QStringList{ProfileFolder() + QLatin1Char('|')});
    EXPECT_TRUE(QFileInfo(ProfileFolder()).isDir()) << "made when missing";

    // Its accelerator opens it too, while its page is shown.
    dialog.show();
    // The dialog opens on another tab, as the first test shows, so Alt+O does nothing yet.
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Opened().size(), 1) << "the link's page is not shown";
    Control<QTabWidget>(&dialog, "PageControl1")->setCurrentIndex(1);
    // The window has to be active before the key click, or the shortcut is not delivered.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // With the link's page at index 1 showing, the same shortcut opens the folder a second time.
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Opened().size(), 2);
}

TEST(LinkCaption, OneLinkWhateverTheCaption)
{
    struct Case
    {
        QString labelText;
        QString markup;
    };
    // A caption that is already a link is unwrapped rather than wrapped again, and tag names are
    // matched in any case with surrounding blanks trimmed. "&X" becomes an underlined X, "&&"
    // becomes a literal ampersand escaped as "&amp;", and other markup is escaped. Only the first
    // mnemonic is underlined: in "&x &y" the second ampersand is simply dropped, giving "<u>x</u>
    // y". A lone trailing ampersand vanishes, and an empty caption still gives an empty link.
    const Case cases[] = {
        // The designed caption is a link already: it is not wrapped a second time.
        {QStringLiteral("<a href=\"#\">&Open Profile Folder</a>"),
         QStringLiteral("<a href=\"#\"><u>O</u>pen Profile Folder</a>")},
        {QStringLiteral(" <A HREF='x'>Plain</A> "), QStringLiteral("<a href=\"#\">Plain</a>")},
        // A plain caption from a language file.
        {QStringLiteral("プロファイルフォルダを開く(&O)"),
         QStringLiteral("<a href=\"#\">プロファイルフォルダを開く(<u>O</u>)</a>")},
        {QStringLiteral("Tom && Jerry <b> &x &y"),
         QStringLiteral("<a href=\"#\">Tom &amp; Jerry &lt;b&gt; <u>x</u> y</a>")},
        // Markup inside a link is no caption of ours: shown as text.
        {QStringLiteral("<a href=\"#\"><b>bold</b></a>"),
         QStringLiteral("<a href=\"#\">&lt;a href=&quot;#&quot;&gt;&lt;b&gt;bold&lt;/b&gt;&lt;/a&gt;</a>")},
        {QString(), QStringLiteral("<a href=\"#\"></a>")},
        {QStringLiteral("end&"), QStringLiteral("<a href=\"#\">end</a>")},
    };
    // The caption text is extracted first and then marked up, just as it would be for the label.
    for (const Case& c : cases)
        EXPECT_EQ(LinkCaptionMarkup(LinkCaptionText(c.labelText)), c.markup) << c.labelText.toStdString();
}

// A folder, a FIFO, or a pattern file larger than any holds in a pattern file's place: the user is told, and
// Setup opens with that box empty, for new patterns that Save then writes in the file's place. A folder there
// is no place Save can write: it says so and stays open, and once the folder is gone, Save writes.
TEST_F(SetupDialogTest, AFileThatCannotBeReadIsNamedAndItsBoxStartsEmpty)
{
    const QString date = DateRegexFilePath();
    const QString time = TimeRegexFilePath();
    // Builds the expected error text for one unreadable file; two such texts are joined by CR LF
    // when both files fail.
    const auto told = [](const QString& path, const QString& reason, const char* box) {
        return QStringLiteral("Cannot read \"") + path + QStringLiteral("\": ") + reason + QStringLiteral("\r\nThe ") +
               QLatin1String(box) + QStringLiteral(" box starts empty; Save replaces the file with its text.");
    };
    const QString notRegular = QStringLiteral("not a regular file");
    const auto folderAt = [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); };
    // A FIFO made with mode 0600 stands where the pattern file should be.
    const auto fifoAt = [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); };
    const auto oversizeAt = [](const QString& path) {
        // The prefix plus (PatternFileCap minus the prefix's size, plus 1) line breaks makes a
        // file exactly one byte over the cap.
        WriteBytes(path, Bom + QByteArray(PatternFileCap - Bom.size() + 1, '\n'));
    };
    const auto fileAt = [](const QString& path) { WriteBytes(path, Bom + "kept\r\n"); };
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(PatternFileCap);
    // In each case the message box names the file or files that could not be read, and
    // FolderInTheWay names the folder that also blocks Save.
    const struct
    {
        const char* Name;
        std::function<void(const QString&)> PlantDate, PlantTime;
        QString Told;
        QString FolderInTheWay; // the folder that Save cannot replace, or empty
    } cases[] = {
        {"folder at the date file", folderAt, fileAt, told(date, notRegular, "Date"), date},
        {"FIFO at the time file", fileAt, fifoAt, told(time, notRegular, "Time"), QString()},
        {"date file over the cap", oversizeAt, fileAt, told(date, tooLarge, "Date"), QString()},
        {"both", fifoAt, folderAt,
         told(date, notRegular, "Date") + QStringLiteral("\r\n") + told(time, notRegular, "Time"), time},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString& path : {date, time}) {
            // rmdir removes only empty folders, which is all that folderAt makes, and remove
            // handles plain files and FIFOs, so both paths start clear.
            QDir().rmdir(path);
            QFile::remove(path);
        }
        c.PlantDate(date);
        c.PlantTime(time);
        FMessages.clear();
        const bool saved = RunSetup(
            [&](TSetupForm& dialog) {
                // All unreadable files are reported in a single box before the dialog is shown.
                ASSERT_EQ(FMessages.size(), 1u) << "told before the dialog shows";
                EXPECT_EQ(FMessages[0].Msg.toStdString(), c.Told.toStdString());
                EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
                for (const auto& [name, path] :
                     {std::pair("RegExpDateMemo", date), std::pair("RegExpTimeMemo", time)}) {
                    auto* memo = Control<QPlainTextEdit>(&dialog, name);
                    // A memo is expected empty exactly when the error text names its file.
                    const bool unread = c.Told.contains(path);
                    EXPECT_EQ(memo->toPlainText(), unread ? QString() : QStringLiteral("kept\n")) << name;
                    // A new pattern is typed into each emptied memo, so Save has new text to put
                    // in that file's place.
                    if (unread)
                        QTest::keyClicks(memo, QStringLiteral("new(\\d)"));
                }
                // Without a folder in the way, RunSetup's own Save writes both files, a FIFO's
                // place included.
                if (c.FolderInTheWay.isEmpty())
                    return;
                // Save refuses to replace a folder, reports it as a directory and keeps the dialog
                // open.
                Control<QPushButton>(&dialog, "SaveButton")->click();
                ASSERT_EQ(FMessages.size(), 2u);
                EXPECT_EQ(FMessages[1].Msg.toStdString(),
                          "Cannot replace \"" + c.FolderInTheWay.toStdString() + "\": Is a directory");
                EXPECT_EQ(FMessages[1].DlgType, TMsgDlgType::mtError);
                EXPECT_TRUE(dialog.isVisible());
                // Once the empty folder is gone, RunSetup's final Save succeeds.
                QDir().rmdir(c.FolderInTheWay);
            },
            "SaveButton");
        EXPECT_TRUE(saved);
        for (const QString& path : {date, time}) {
            // Each unread file is replaced by the typed text with no trailing break, and each
            // readable file is written back unchanged.
            EXPECT_EQ(ReadBytes(path), c.Told.contains(path) ? Bom + "new(\\d)" : Bom + "kept\r\n")
                << path.toStdString();
        }
    }
}

// Nothing is written while a pattern does not compile: the box names the memo by its caption, the line as the
// memo counts it and the expression library's reason; Setup stays open with all that was typed, and once the
// line is mended, Save writes.
TEST_F(SetupDialogTest, APatternThatDoesNotCompileIsRefusedAndSetupStaysOpen)
{
    const struct
    {
        const char* Memo;
        QString Typed;
        QString Told;
    } cases[] = {
        {"RegExpDateMemo", QStringLiteral("(20[0-9]{2}"),
         QStringLiteral("Date, line 1: not a valid regular expression: missing closing parenthesis at offset 11")},
        // Blank lines are counted but not compiled; a blank before a pattern is part of it.
        {"RegExpTimeMemo", QStringLiteral("(\\d+):(\\d+)\n\n \t\n ([0-5]\\d"),
         QStringLiteral("Time, line 4: not a valid regular expression: missing closing parenthesis at offset 9")},
        {"RegExpDateMemo", QStringLiteral("年(\\d+)\n[月"),
         QStringLiteral("Date, line 2: not a valid regular expression: missing terminating ] for character class "
                        "at offset 2")},
        {"RegExpTimeMemo", QStringLiteral("(?<h>\\d)(?<h>\\d)"),
         QStringLiteral("Time, line 1: not a valid regular expression: two named subpatterns have the same name "
                        "(PCRE2_DUPNAMES not set) at offset 13")},
    };
    // Known contents for all three files, to prove that a refused Save writes none of them.
    WriteBytes(SettingsFilePath(), "[Etc]\nPastDateOnly=0\n");
    WriteBytes(DateRegexFilePath(), Bom + "old date");
    WriteBytes(TimeRegexFilePath(), Bom + "old time");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Memo);
        FMessages.clear();
        RunSetup([&](TSetupForm& dialog) {
            auto* memo = Control<QPlainTextEdit>(&dialog, c.Memo);
            auto* always = Control<QCheckBox>(&dialog, "AlwaysCreatedEqUpdatedCheckBox");
            // As pasted over what the memo held: the keyboard types none of the Japanese.
            memo->selectAll();
            memo->insertPlainText(c.Typed);
            // A changed switch proves that the settings file is held back as well, not only the
            // pattern files.
            always->setChecked(true);
            Control<QPushButton>(&dialog, "SaveButton")->click();
            ASSERT_EQ(FMessages.size(), 1u);
            // The error ends with the note that nothing has been saved.
            EXPECT_EQ(FMessages[0].Msg.toStdString(),
                      (c.Told + QStringLiteral("\r\nNothing has been saved.")).toStdString());
            EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(memo->toPlainText(), c.Typed);
            EXPECT_TRUE(always->isChecked());
            EXPECT_EQ(ReadBytes(SettingsFilePath()), QByteArray("[Etc]\nPastDateOnly=0\n"));
            EXPECT_EQ(ReadBytes(DateRegexFilePath()), Bom + "old date");
            EXPECT_EQ(ReadBytes(TimeRegexFilePath()), Bom + "old time");
            // Mended, the same Save writes and ends the dialog.
            memo->setPlainText(QStringLiteral("(\\d)"));
        });
        const bool date = QLatin1String(c.Memo) == QLatin1String("RegExpDateMemo");
        EXPECT_EQ(ReadBytes(date ? DateRegexFilePath() : TimeRegexFilePath()), Bom + "(\\d)");
        // The key already in the file stays first and the changed key is appended; PastDateOnly
        // stays 0 because it loaded unchecked.
        EXPECT_EQ(ReadBytes(SettingsFilePath()), QByteArray("[Etc]\nPastDateOnly=0\nAlwaysCreatedEqUpdated=1\n"));
        // The successful Save changed the files, so each case reseeds them.
        WriteBytes(SettingsFilePath(), "[Etc]\nPastDateOnly=0\n");
        WriteBytes(DateRegexFilePath(), Bom + "old date");
        WriteBytes(TimeRegexFilePath(), Bom + "old time");
    }
}

// A Save that cannot write shows why and leaves Setup open as it was, all that was typed still there; the
// next Save writes it.
TEST_F(SetupDialogTest, AFailedSaveKeepsSetupOpenWithWhatWasTyped)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Break, Mend;
        QString Told;
        QByteArray DateFileAfterTheFailure; // the files before the one that failed stay written
    };
    // Each case breaks one write during Save and repairs it before RunSetup's final Save. The
    // settings file is written first, so a failing sync names it and leaves the date file absent.
    // A non-empty folder put in the time file's place after the dialog opened fails later, after
    // the settings and date files have been written.
    const Case cases[] = {
        {"a full disk",
         [] {
             // Every sync reports failure with ENOSPC, whose system text appears in the message.
             SetFileSyncHook([](int) {
                 errno = ENOSPC;
                 return -1;
             });
         },
         [] { SetFileSyncHook({}); },
         QStringLiteral("Cannot write \"") + SettingsFilePath() + QStringLiteral("\": No space left on device"),
         "<missing>"},
        // Something else takes the time file's place while the dialog is open; the files before it are written.
        {"a folder in the time file's place", [] { QDir().mkpath(TimeRegexFilePath() + QStringLiteral("/taken")); },
         [] { QDir(TimeRegexFilePath()).removeRecursively(); },
         QStringLiteral("Cannot replace \"") + TimeRegexFilePath() + QStringLiteral("\": Is a directory"),
         Bom + "(\\d{4})-(\\d\\d)-(\\d\\d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FMessages.clear();
        const bool saved = RunSetup([&](TSetupForm& dialog) {
            auto* date = Control<QPlainTextEdit>(&dialog, "RegExpDateMemo");
            auto* time = Control<QPlainTextEdit>(&dialog, "RegExpTimeMemo");
            auto* pastOnly = Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox");
            QTest::keyClicks(date, QStringLiteral("(\\d{4})-(\\d\\d)-(\\d\\d)"));
            QTest::keyClicks(time, QStringLiteral("(\\d\\d)h(\\d\\d)"));
            pastOnly->setChecked(false);
            // The failure is set up after typing, so the dialog opened with real files behind it.
            c.Break();
            Control<QPushButton>(&dialog, "SaveButton")->click();
            // The repair comes straight after the failed click, before the checks, so that
            // RunSetup's Save can succeed.
            c.Mend();
            ASSERT_EQ(FMessages.size(), 1u);
            EXPECT_EQ(FMessages[0].Msg.toStdString(), c.Told.toStdString());
            EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(date->toPlainText(), QStringLiteral("(\\d{4})-(\\d\\d)-(\\d\\d)"));
            EXPECT_EQ(time->toPlainText(), QStringLiteral("(\\d\\d)h(\\d\\d)"));
            EXPECT_FALSE(pastOnly->isChecked());
            EXPECT_EQ(ReadBytes(DateRegexFilePath()), c.DateFileAfterTheFailure);
        });
        EXPECT_TRUE(saved);
        // The final Save writes both switches, with PastDateOnly now off.
        EXPECT_EQ(ReadBytes(SettingsFilePath()), QByteArray("[Etc]\nAlwaysCreatedEqUpdated=0\nPastDateOnly=0\n"));
        EXPECT_EQ(ReadBytes(DateRegexFilePath()), Bom + "(\\d{4})-(\\d\\d)-(\\d\\d)");
        EXPECT_EQ(ReadBytes(TimeRegexFilePath()), Bom + "(\\d\\d)h(\\d\\d)");
        // Each case starts without any of the three files, which the first case's "<missing>"
        // expectation depends on.
        for (const QString& path : {SettingsFilePath(), DateRegexFilePath(), TimeRegexFilePath()})
            QFile::remove(path);
    }
}

// Patterns that no later reading would take are not saved.
TEST_F(SetupDialogTest, PatternsOverTheCapAreRefusedWithAnErrorBox)
{
    WriteBytes(DateRegexFilePath(), Bom + "old");
    // Each line compiles; together they are more than a pattern file holds.
    QStringList lines;
    // Adds 999-character lines until their count times 1000 exceeds the cap. n lines are saved as
    // the prefix, 999n characters and 2(n−1) for the CR LF breaks, which is more than 1000n. If
    // the cap were 2500, the loop would stop at three lines.
    while (lines.size() * 1000 <= PatternFileCap)
        lines.append(QString(999, QLatin1Char('x')));
    const QString tooLong = lines.join(QLatin1Char('\n'));
    RunSetup(
        [&tooLong, this](TSetupForm& dialog) {
            auto* memo = Control<QPlainTextEdit>(&dialog, "RegExpDateMemo");
            memo->setPlainText(tooLong);
            Control<QPushButton>(&dialog, "SaveButton")->click();
            ASSERT_EQ(FMessages.size(), 1u);
            EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
            // The box names the date file, while the memo keeps the full text so nothing typed is
            // lost.
            EXPECT_TRUE(FMessages[0].Msg.contains(DateRegexFilePath())) << FMessages[0].Msg.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(memo->toPlainText(), tooLong);
        },
        "CancelButton");
    // The dialog is ended by Cancel, so the old file must still be there.
    EXPECT_EQ(ReadBytes(DateRegexFilePath()), Bom + "old");
}

namespace
{
// The timestamp window fixture under a name of its own, for a test that runs Setup first.
class SetupThenTimestampWindow : public TimestampWindowTest
{
};
} // namespace

TEST_F(SetupThenTimestampWindow, TheNextNoteOpensWithWhatSetupSaved)
{
    // Adds a note with one resource whose recognition text holds two dates and one time; only the
    // third date ends in 03.
    FService.AddNote(FSeeded.UserId, [] {
        evernote::edam::Note note = FakeData::Note("setup-note", 0);
        evernote::edam::Resource resource;
        resource.__set_guid("r1");
        resource.attributes.__set_fileName("scan.png");
        resource.__isset.attributes = true;
        evernote::edam::Data recognition;
        recognition.__set_body("<t>2021/04/01</t><t>08:15:30</t><t>2021/04/03</t>");
        resource.__set_recognition(recognition);
        note.__set_resources({resource});
        return note;
    }());
    // RunSetup is not used here, so the ASSERT_NE inside the callback returns only from the
    // callback.
    QTimer::singleShot(0, qApp, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Control<QCheckBox>(dialog, "AlwaysCreatedEqUpdatedCheckBox")->setChecked(true);
        // This pattern matches only the date ending in 03, and the time memo stays empty.
        Control<QPlainTextEdit>(dialog, "RegExpDateMemo")->setPlainText(QStringLiteral("(\\d{4})/(\\d\\d)/(03)"));
        Control<QPushButton>(dialog, "SaveButton")->click();
    });
    ASSERT_TRUE(ShowSetupDialog());

    TSetTimestampForm* window = Open(QStringLiteral("setup-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls ui(window);
    // AlwaysCreatedEqUpdated was saved on, and this window's UpdatedNullCheckBox shows it checked.
    EXPECT_TRUE(ui.UpdatedNullCheckBox->isChecked());
    // PastDateOnly is on by default from first use and is not touched by this Setup run.
    EXPECT_TRUE(ui.PastDateOnlyCheckBox->isChecked());
    // Only the saved date pattern; the empty time memo leaves no time pattern at all.
    ASSERT_EQ(ui.RecognitionDateListView->topLevelItemCount(), 1);
    EXPECT_TRUE(ui.RecognitionDateListView->topLevelItem(0)->text(1).contains(QStringLiteral("2021/04/03")))
        << ui.RecognitionDateListView->topLevelItem(0)->text(1).toStdString();
    // An empty time memo leaves no time pattern at all, so no time is listed.
    EXPECT_EQ(ui.RecognitionTimeListView->topLevelItemCount(), 0);
}
