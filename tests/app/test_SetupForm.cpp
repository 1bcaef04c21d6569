#include "EnTimestampConst.h"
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

#include <functional>
#include <mutex>

#include <sys/stat.h>

namespace
{
const QByteArray Bom("\xEF\xBB\xBF");

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

unsigned ModeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

template <typename T> T* Control(const QWidget* form, const char* name)
{
    T* control = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Qt's warnings while a test runs: none of them may pass unnoticed.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        Warnings().append(message);
}

// A fresh profile, message boxes and desktop openings recorded instead of shown.
class SetupDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        Warnings().clear();
        FOldHandler = qInstallMessageHandler(RecordWarning);
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            FMessages.push_back(request);
            return mrOk;
        });
        SetShellOpenHook([this](const QString& file, const QString& params) {
            std::lock_guard lock(FOpenedMutex);
            FOpened.append(file + QLatin1Char('|') + params);
            return true;
        });
    }

    void TearDown() override
    {
        SetShellOpenHook({});
        SetMessageDlgHook({});
        qInstallMessageHandler(FOldHandler);
        EXPECT_EQ(Warnings(), QStringList());
    }

    // Runs the dialog as the Setup menu item does; inside sees it open, then it ends by the given button.
    bool RunSetup(const std::function<void(TSetupForm&)>& inside, const char* endButton = "SaveButton")
    {
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<TSetupForm*>(QApplication::activeModalWidget());
            ran = dialog != nullptr;
            if (!dialog)
                return;
            inside(*dialog);
            Control<QPushButton>(dialog, endButton)->click();
        });
        const bool saved = ShowSetupDialog();
        EXPECT_TRUE(ran) << "the dialog did not open";
        return saved;
    }

    QStringList Opened()
    {
        std::lock_guard lock(FOpenedMutex);
        return FOpened;
    }

    QtMessageHandler FOldHandler = nullptr;
    std::vector<TMessageDlgRequest> FMessages;
    std::mutex FOpenedMutex;
    QStringList FOpened;
};
} // namespace

TEST_F(SetupDialogTest, FirstUseShowsTheDefaultsAndSaveWritesAllThreeFiles)
{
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
            QFile::remove(path);
            if (c.file != "<missing>")
                WriteBytes(path, c.file);
        }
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
    for (const bool always : {false, true}) {
        for (const bool pastOnly : {false, true}) {
            RunSetup([&](TSetupForm& dialog) {
                Control<QCheckBox>(&dialog, "AlwaysCreatedEqUpdatedCheckBox")->setChecked(always);
                Control<QCheckBox>(&dialog, "PastDateOnlyDefaultCheckBox")->setChecked(pastOnly);
            });
            const TIniFile settings = OpenSettingsFile();
            EXPECT_EQ(settings.ReadString(QStringLiteral("Etc"), QStringLiteral("AlwaysCreatedEqUpdated"), {}),
                      always ? QStringLiteral("1") : QStringLiteral("0"));
            EXPECT_EQ(settings.ReadString(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), {}),
                      pastOnly ? QStringLiteral("1") : QStringLiteral("0"));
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
    WriteBytes(SettingsFilePath(), "[Etc]\nPastDateOnly=0x0\n");
    WriteBytes(DateRegexFilePath(), "date\n");
    const std::function<void(TSetupForm&)> endings[] = {
        [](TSetupForm& dialog) { Control<QPushButton>(&dialog, "CancelButton")->click(); },
        [](TSetupForm& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](TSetupForm& dialog) { dialog.close(); },
    };
    for (const auto& end : endings) {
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
        EXPECT_FALSE(QFile::exists(TimeRegexFilePath()));
    }
}

TEST_F(SetupDialogTest, EveryVersionPlaceholderIsReplacedCaseSensitively)
{
    const QString version = GetExeFileVersion();
    ASSERT_FALSE(version.isEmpty());
    RunSetup(
        [&version](TSetupForm& dialog) {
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
    about->setPlainText(QStringLiteral("$version$ and $version$, not $Version$ nor $version"));
    dialog.show();
    EXPECT_EQ(about->toPlainText(),
              version + QStringLiteral(" and ") + version + QStringLiteral(", not $Version$ nor $version"));
    EXPECT_TRUE(about->isReadOnly());
}

TEST_F(SetupDialogTest, TheLinkOpensTheProfileFolderOnTheDesktop)
{
    QDir(ProfileFolder()).removeRecursively();
    TSetupForm dialog;
    auto* link = Control<QLabel>(&dialog, "ProfileLinkLabel");
    EXPECT_EQ(link->text(), QStringLiteral("<a href=\"#\"><u>O</u>pen Profile Folder</a>"));
    EXPECT_FALSE(link->openExternalLinks());
    emit link->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(Opened(), QStringList{ProfileFolder() + QLatin1Char('|')});
    EXPECT_TRUE(QFileInfo(ProfileFolder()).isDir()) << "made when missing";

    // Its accelerator opens it too, while its page is shown.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Opened().size(), 1) << "the link's page is not shown";
    Control<QTabWidget>(&dialog, "PageControl1")->setCurrentIndex(1);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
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
    for (const Case& c : cases)
        EXPECT_EQ(LinkCaptionMarkup(LinkCaptionText(c.labelText)), c.markup) << c.labelText.toStdString();
}

// A folder, a FIFO, or a pattern file larger than any holds, each in turn in a pattern file's place.
TEST_F(SetupDialogTest, AFileThatCannotBeReadEndsTheDialogWithAnErrorBox)
{
    const QByteArray fifo = QFile::encodeName(TimeRegexFilePath());
    const struct
    {
        QString Path;
        std::function<void()> Plant;
    } cases[] = {
        {DateRegexFilePath(), [] { QDir().mkpath(DateRegexFilePath()); }},
        {TimeRegexFilePath(), [&fifo] { ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0); }},
        {DateRegexFilePath(),
         [] { WriteBytes(DateRegexFilePath(), Bom + QByteArray(PatternFileCap - Bom.size() + 1, '\n')); }},
    };
    for (const auto& c : cases) {
        for (const QString& path : {DateRegexFilePath(), TimeRegexFilePath()}) {
            QDir().rmdir(path);
            QFile::remove(path);
        }
        c.Plant();
        FMessages.clear();
        // A dialog that opens all the same is closed, so the test fails instead of waiting.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, qApp, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        closer.start(0);
        EXPECT_FALSE(ShowSetupDialog());
        ASSERT_EQ(FMessages.size(), 1u) << c.Path.toStdString();
        EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
        EXPECT_TRUE(FMessages[0].Msg.contains(c.Path)) << FMessages[0].Msg.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(SetupDialogTest, AFileThatCannotBeWrittenLeavesTheOnesBefore)
{
    RunSetup([](TSetupForm& dialog) {
        Control<QPlainTextEdit>(&dialog, "RegExpDateMemo")->setPlainText(QStringLiteral("d"));
        // Something else takes the time file's place while the dialog is open.
        QDir().mkpath(TimeRegexFilePath() + QStringLiteral("/taken"));
    });
    EXPECT_EQ(ReadBytes(DateRegexFilePath()), Bom + "d");
    EXPECT_TRUE(QFile::exists(SettingsFilePath()));
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Patterns that no later reading would take are not saved.
TEST_F(SetupDialogTest, PatternsOverTheCapAreRefusedWithAnErrorBox)
{
    WriteBytes(DateRegexFilePath(), Bom + "old");
    RunSetup([](TSetupForm& dialog) {
        Control<QPlainTextEdit>(&dialog, "RegExpDateMemo")->setPlainText(QString(PatternFileCap, QLatin1Char('x')));
    });
    EXPECT_EQ(ReadBytes(DateRegexFilePath()), Bom + "old");
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
    EXPECT_TRUE(FMessages[0].Msg.contains(DateRegexFilePath())) << FMessages[0].Msg.toStdString();
}

namespace
{
class SetupThenTimestampWindow : public TimestampWindowTest
{
};
} // namespace

TEST_F(SetupThenTimestampWindow, TheNextNoteOpensWithWhatSetupSaved)
{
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
    QTimer::singleShot(0, qApp, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Control<QCheckBox>(dialog, "AlwaysCreatedEqUpdatedCheckBox")->setChecked(true);
        Control<QPlainTextEdit>(dialog, "RegExpDateMemo")->setPlainText(QStringLiteral("(\\d{4})/(\\d\\d)/(03)"));
        Control<QPushButton>(dialog, "SaveButton")->click();
    });
    ASSERT_TRUE(ShowSetupDialog());

    TSetTimestampForm* window = Open(QStringLiteral("setup-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls ui(window);
    EXPECT_TRUE(ui.UpdatedNullCheckBox->isChecked());
    EXPECT_TRUE(ui.PastDateOnlyCheckBox->isChecked());
    // Only the saved date pattern; the empty time memo leaves no time pattern at all.
    ASSERT_EQ(ui.RecognitionDateListView->topLevelItemCount(), 1);
    EXPECT_TRUE(ui.RecognitionDateListView->topLevelItem(0)->text(1).contains(QStringLiteral("2021/04/03")))
        << ui.RecognitionDateListView->topLevelItem(0)->text(1).toStdString();
    EXPECT_EQ(ui.RecognitionTimeListView->topLevelItemCount(), 0);
}
