#include "AccountListFormUnit.h"
#include "AccountListTexts.h"
#include "AccountStore.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "GuidInputFormUnit.h"
#include "KeyboardAccess.h"
#include "OstrelCustomScheme.h"
#include "PickerValues.h"
#include "QtMessageCheck.h"
#include "RuDuduzuUtils.h"
#include "SetupFormUnit.h"
#include "TestHelpers.h"
#include "TimestampWindowTestSupport.h"
#include "WindowAccessTestSupport.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <optional>

namespace
{
// How often a held key repeats in each test: about a second of holding.
constexpr int Repeats = 8;

// The keys that press a focused button, and the one that closes a window, a box or a calendar.
const Qt::Key PressAndCloseKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape};

// How the desktop tells a repeat of a held key: Qt marks it as a repeat, or the X11 platform, missing that, hands it
// on unmarked as a release and a press at the same moment.
enum class TRepeatMark
{
    Marked,
    SameMoment,
};
const TRepeatMark RepeatMarks[] = {TRepeatMark::Marked, TRepeatMark::SameMoment};

// The keyboard's clock, in milliseconds: each key action happens at a later moment than the one before.
quint64 KeyboardClock = 1000;
quint64 NextMoment()
{
    return KeyboardClock += 25;
}

// A key and the modifiers held with it.
struct TKey
{
    TKey(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) : Code(code), Modifiers(modifiers) {}

    Qt::Key Code;
    Qt::KeyboardModifiers Modifiers;
};

// The text that the keyboard gives with a key: a blank, a line break, the escape character, a letter, or none.
QString KeyText(Qt::Key key)
{
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Escape)
        return QStringLiteral("\x1b");
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(static_cast<char16_t>(key))).toLower();
    return QString();
}

// One key going down or up, as the keyboard hands it to the window that has the focus at this moment: a press
// is offered to the shortcuts first, and comes to the window only when none of them takes it.
void SendKey(bool press, TKey key, bool autoRepeat = false, quint64 moment = NextMoment())
{
    QWindow* window = QGuiApplication::focusWindow();
    // A release may come while the window that had the keyboard has just gone and no other has it yet.
    if (!window && !press)
        return;
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    // The keypad's Enter comes with the keypad's modifier.
    const Qt::KeyboardModifiers modifiers =
        key.Modifiers | (key.Code == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    const QString text = KeyText(key.Code);
    if (press && qt_sendShortcutOverrideEvent(window, moment, key.Code, modifiers, text, autoRepeat)) {
        QCoreApplication::processEvents();
        return;
    }
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key.Code, modifiers, text, autoRepeat);
    event.setTimestamp(moment);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

// Auto-repeats of a key that went down before: pairs of a release and a press, as the keyboard sends them.
void SendRepeats(TKey key, TRepeatMark mark)
{
    for (int repeat = 0; repeat < Repeats; ++repeat) {
        const quint64 moment = NextMoment();
        SendKey(false, key, mark == TRepeatMark::Marked, moment);
        SendKey(true, key, mark == TRepeatMark::Marked, moment);
    }
}

QMessageBox* ShownBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// The box that has just come up, once it has the keyboard as the desktop gives it.
QMessageBox* ActiveBox()
{
    QMessageBox* box = ShownBox();
    if (!box)
        return nullptr;
    QApplication::setActiveWindow(box);
    return QTest::qWaitForWindowActive(box) ? box : nullptr;
}

// Holds the key down as a keyboard does: a press, its auto-repeats, then the release. The repeats come from the
// event loop, so that they reach a box that the first press brings up and runs as well; whileUp runs from there
// too once the key is up, and must end any such box.
void HoldKey(TKey key, TRepeatMark mark, const std::function<void()>& whileUp = {})
{
    bool done = false;
    QTimer::singleShot(0, qApp, [&] {
        // A box that the first press brought up has the keyboard as soon as the desktop gives it.
        ActiveBox();
        SendRepeats(key, mark);
        SendKey(false, key);
        if (whileUp)
            whileUp();
        done = true;
    });
    SendKey(true, key);
    const QDeadlineTimer deadline(TestWaitMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done) << "the key was never released";
}

// The account of user 123 as the store and the main window's list hold it; it is not connected.
std::shared_ptr<TEvernoteFinder> StoredAccount()
{
    const QString raw = QStringLiteral("oauth_token=S=s1:U=7b:E=1:C=1:P=1&edam_noteStoreUrl=https://127.0.0.1:9/"
                                       "shard/s1/notestore&edam_userId=123&edam_shard=s1");
    StoreAccount(QStringLiteral("123"), TEvernoteOAuthResultAnalysis(raw));
    auto finder = std::make_shared<TEvernoteFinder>(QStringLiteral("S=s1:U=7b:E=1:C=1:P=1"),
                                                    QStringLiteral("https://127.0.0.1:9/shard/s1/notestore"));
    finder->RuDuduzuValues().SetValue(QStringLiteral("Raw"), raw);
    return finder;
}

bool AccountStoreHolds(const char* section)
{
    QFile store(AccountFilePath());
    return store.open(QIODevice::ReadOnly) && store.readAll().contains(QByteArray("[") + section + "]");
}

// Real message boxes and a fresh profile; the tool's filter of held keys in place.
class HeldKeysTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        SetMessageDlgHook({});
        Filter.emplace();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    std::optional<THeldKeyFilter> Filter;
};

class AccountsHeldKeysTest : public HeldKeysTest
{
protected:
    void SetUp() override
    {
        HeldKeysTest::SetUp();
        OpenWithAccount();
    }

    // The dialog, open on the stored account's row.
    void OpenWithAccount()
    {
        FinderList->Add(StoredAccount());
        // One dialog at a time: each serves the hand-backs while it lives.
        Dialog.reset();
        Dialog = std::make_unique<TAccountListForm>(FinderList, Scheme);
        Dialog->show();
        auto* view = Dialog->findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
        view->setCurrentItem(view->topLevelItem(0));
        EraseButton = Dialog->findChild<QPushButton*>(QStringLiteral("ReleaseButton"));
    }

    std::shared_ptr<TEvernoteFinderList> FinderList = std::make_shared<TEvernoteFinderList>();
    TOstrelCustomScheme Scheme{QStringLiteral("Tempril"), QStringLiteral("https://relay.tempril.test/start")};
    std::unique_ptr<TAccountListForm> Dialog;
    QPushButton* EraseButton = nullptr;
};
} // namespace

TEST_F(AccountsHeldKeysTest, HeldEnterOnEraseAsksOnceAndLeavesTheQuestionToTheUser)
{
    for (TRepeatMark mark : RepeatMarks) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::to_string(key) + " " + std::to_string(static_cast<int>(mark)));
            FocusOn(Dialog.get(), EraseButton);
            QString asked;
            HoldKey(key, mark, [&] {
                QMessageBox* box = ShownBox();
                ASSERT_NE(box, nullptr) << "the question went unseen";
                asked = box->text();
                EXPECT_EQ(FinderList->Count(), 1);
                EXPECT_TRUE(Dialog->isVisible());
                box->button(QMessageBox::No)->click();
            });
            EXPECT_EQ(asked.toStdString(), OAuthReleaseText().toStdString());
            EXPECT_EQ(FinderList->Count(), 1);
            EXPECT_TRUE(AccountStoreHolds("123"));
            EXPECT_TRUE(Dialog->isVisible());
        }
    }
}

TEST_F(AccountsHeldKeysTest, KeysStruckOneAfterTheOtherEachAct)
{
    // Enter on Erase, then Enter again once the question is up: Yes, its default, erases the account. Events
    // that carry no time at all are no repeats either.
    for (bool timed : {true, false}) {
        SCOPED_TRACE(timed);
        Filter.emplace();
        FocusOn(Dialog.get(), EraseButton);
        const auto strike = [timed](bool press) { SendKey(press, Qt::Key_Return, false, timed ? NextMoment() : 0); };
        bool asked = false;
        QTimer::singleShot(0, qApp, [&] {
            asked = ActiveBox() != nullptr;
            strike(false);
            strike(true);
            strike(false);
            // Ends the question should the key not have.
            if (QMessageBox* box = ShownBox())
                box->button(QMessageBox::No)->click();
        });
        strike(true);
        EXPECT_TRUE(asked);
        EXPECT_EQ(FinderList->Count(), 0);
        EXPECT_FALSE(AccountStoreHolds("123"));
        OpenWithAccount();
    }
}

TEST_F(HeldKeysTest, ABoxIgnoresTheRepeatsOfAKeyHeldBeforeItCameUp)
{
    for (TRepeatMark mark : RepeatMarks) {
        for (Qt::Key key : PressAndCloseKeys) {
            SCOPED_TRACE(std::to_string(key) + " " + std::to_string(static_cast<int>(mark)));
            bool shownThroughout = false;
            QTimer::singleShot(0, qApp, [&] {
                ASSERT_NE(ActiveBox(), nullptr);
                SendRepeats(key, mark);
                shownThroughout = ShownBox() != nullptr;
                SendKey(false, key);
                QMessageBox* box = ShownBox();
                if (box)
                    box->button(QMessageBox::No)->click();
            });
            EXPECT_EQ(MessageDlgCenter(QStringLiteral("Go on?"), TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
            EXPECT_TRUE(shownThroughout);
        }
    }
}

TEST_F(HeldKeysTest, RepeatsOfEscapeCloseNeitherSetupNorAccounts)
{
    TOstrelCustomScheme scheme(QStringLiteral("Tempril"), QStringLiteral("https://relay.tempril.test/start"));
    TAccountListForm accounts(std::make_shared<TEvernoteFinderList>(), scheme);
    TSetupForm setup;
    auto* pages = setup.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    struct Case
    {
        QWidget* window;
        int page;
        const char* control;
    };
    // Editable and read-only text (the About page), where Escape is not typed, a list and buttons.
    const Case cases[] = {{&setup, 0, "RegExpDateMemo"},
                          {&setup, 2, "_AboutMemo"},
                          {&setup, 1, "SaveButton"},
                          {&accounts, 0, "AccountListView"},
                          {&accounts, 0, "CloseButton"}};
    for (TRepeatMark mark : RepeatMarks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + " " + std::to_string(static_cast<int>(mark)));
            c.window->show();
            if (c.window == &setup)
                pages->setCurrentIndex(c.page);
            FocusOn(c.window, c.window->findChild<QWidget*>(QLatin1String(c.control)));
            SendRepeats(Qt::Key_Escape, mark);
            SendKey(false, Qt::Key_Escape);
            EXPECT_TRUE(c.window->isVisible()) << "the window closed";
        }
    }
}

namespace
{
// The main window with a connected account on the fake service, over real message boxes.
class MainWindowHeldKeysTest : public TimestampWindowTest
{
protected:
    void SetUp() override
    {
        TimestampWindowTest::SetUp();
        Filter.emplace();
        Form = std::make_unique<TGuidInputForm>();
        Form->EvernoteFinderList->Add(FFinder);
        QGuiApplication::clipboard()->setText(QStringLiteral("https://www.evernote.com/shard/s1/nl/%1/%2/")
                                                  .arg(FSeeded.UserId)
                                                  .arg(QString::fromStdString(FSeeded.NoteGuid)));
    }
    void TearDown() override
    {
        for (TSetTimestampForm* window : OpenWindows())
            FWindows.append(window);
        Form.reset();
        QGuiApplication::clipboard()->clear();
        TimestampWindowTest::TearDown();
    }

    static QList<TSetTimestampForm*> OpenWindows()
    {
        QList<TSetTimestampForm*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TSetTimestampForm*>(widget); window && window->isVisible())
                windows.append(window);
        }
        return windows;
    }

    int NoteFetches() const
    {
        int fetches = 0;
        for (const FakeHttpRequest& request : FService.Requests())
            fetches += request.Body.find("getNote") != std::string::npos ? 1 : 0;
        return fetches;
    }

    std::optional<THeldKeyFilter> Filter;
    std::unique_ptr<TGuidInputForm> Form;
};
} // namespace

TEST_F(MainWindowHeldKeysTest, HeldEnterOpensTheNoteOnceAndSavesNothing)
{
    for (TRepeatMark mark : RepeatMarks) {
        for (const char* start : {"PasteOpenButton", "GuidEdit"}) {
            SCOPED_TRACE(std::string(start) + " " + std::to_string(static_cast<int>(mark)));
            FocusOn(Form.get(), Form->findChild<QWidget*>(QLatin1String(start)));
            const int fetchesBefore = NoteFetches();
            HoldKey(Qt::Key_Return, mark);
            ProcessDeletes();
            const QList<TSetTimestampForm*> windows = OpenWindows();
            ASSERT_EQ(windows.size(), 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(windows.front()->NoteGuid(), QString::fromStdString(FSeeded.NoteGuid));
            EXPECT_FALSE(FService.LastUpdatedNote()) << "the note was saved";
            EXPECT_EQ(NoteFetches() - fetchesBefore, 1);
            delete windows.front();
            ProcessDeletes();
        }
    }
}

namespace
{
// A note's window on the fake service, with the filter of held keys in place.
class NoteWindowHeldKeysTest : public TimestampWindowTest
{
protected:
    void SetUp() override
    {
        TimestampWindowTest::SetUp();
        Filter.emplace();
    }

    int NoteUpdates() const
    {
        int updates = 0;
        for (const FakeHttpRequest& request : FService.Requests())
            updates += request.Body.find("updateNote") != std::string::npos ? 1 : 0;
        return updates;
    }

    std::optional<THeldKeyFilter> Filter;
};
} // namespace

TEST_F(NoteWindowHeldKeysTest, RepeatsOfAKeyHeldElsewhereNeitherSaveNorClose)
{
    // Enter on any of these reaches the window's default button, Save, and Escape closes the window.
    for (const char* name : {"CreateDatePicker", "UpdatedNullCheckBox", "RecognitionDateListView", "SaveButton"}) {
        for (Qt::Key key : PressAndCloseKeys) {
            for (TRepeatMark mark : RepeatMarks) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(key) + " " +
                             std::to_string(static_cast<int>(mark)));
                const QPointer<TSetTimestampForm> window = Open(QString::fromStdString(FSeeded.NoteGuid));
                ASSERT_TRUE(window);
                FocusOn(window, TFormControls(window).Find<QWidget>(name));
                SendRepeats(key, mark);
                SendKey(false, key);
                ProcessDeletes();
                ASSERT_TRUE(window) << "the window closed";
                EXPECT_FALSE(FService.LastUpdatedNote()) << "the note was saved";
                delete window.data();
            }
        }
    }
}

// Qt's composite controls hand keys on to their parts, and tests send them, straight to a control rather than
// through its window: a repeat marked as one is dropped there too.
TEST_F(NoteWindowHeldKeysTest, MarkedRepeatsSentStraightToAControlNeitherSaveNorClose)
{
    for (const char* name : {"CreateDatePicker", "UpdatedNullCheckBox", "SaveButton"}) {
        for (Qt::Key key : PressAndCloseKeys) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(key));
            const QPointer<TSetTimestampForm> window = Open(QString::fromStdString(FSeeded.NoteGuid));
            ASSERT_TRUE(window);
            QWidget* control = TFormControls(window).Find<QWidget>(name);
            FocusOn(window, control);
            QKeyEvent repeat(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
                             QString(), true);
            QCoreApplication::sendEvent(control, &repeat);
            ProcessDeletes();
            ASSERT_TRUE(window) << "the window closed";
            EXPECT_FALSE(FService.LastUpdatedNote()) << "the note was saved";
            delete window.data();
        }
    }
}

TEST_F(NoteWindowHeldKeysTest, AFirstEnterStillSaves)
{
    const QPointer<TSetTimestampForm> window = Open(QString::fromStdString(FSeeded.NoteGuid));
    ASSERT_TRUE(window);
    FocusOn(window, TFormControls(window).CreateDatePicker);
    SendKey(true, Qt::Key_Return);
    ProcessDeletes();
    EXPECT_FALSE(window) << "the window stayed open";
    EXPECT_TRUE(FService.LastUpdatedNote());
}

TEST_F(NoteWindowHeldKeysTest, HeldEnterPressesAFocusedButtonOnce)
{
    // The window's own handling of Enter on its buttons holds also where no filter of the tool's is in place.
    for (bool filtered : {true, false}) {
        SCOPED_TRACE(filtered);
        if (!filtered)
            Filter.reset();
        const QPointer<TSetTimestampForm> window = Open(QString::fromStdString(FSeeded.NoteGuid));
        ASSERT_TRUE(window);
        QPushButton* button = TFormControls(window).SetCreateDateButton;
        const QSignalSpy clicks(button, &QPushButton::clicked);
        FocusOn(window, button);
        HoldKey(Qt::Key_Return, TRepeatMark::Marked);
        EXPECT_EQ(clicks.count(), 1);
        ASSERT_TRUE(window);
        EXPECT_FALSE(FService.LastUpdatedNote());
        delete window.data();
    }
}

TEST_F(HeldKeysTest, HeldKeysStillTypeIntoTextBoxes)
{
    struct Case
    {
        const char* control;
        Qt::Key key;
        QString typed;
    };
    const QString lineBreaks(Repeats + 1, QLatin1Char('\n'));
    const QString blanks(Repeats + 1, QLatin1Char(' '));
    const Case cases[] = {
        {"RegExpDateMemo", Qt::Key_Return, lineBreaks},
        {"RegExpTimeMemo", Qt::Key_Enter, lineBreaks},
        {"RegExpDateMemo", Qt::Key_Space, blanks},
        {"GuidEdit", Qt::Key_Space, blanks},
    };
    for (TRepeatMark mark : RepeatMarks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.key) + " " +
                         std::to_string(static_cast<int>(mark)));
            TSetupForm setup;
            TGuidInputForm main;
            QWidget* window = c.control == std::string("GuidEdit") ? static_cast<QWidget*>(&main) : &setup;
            if (window == &setup)
                setup.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
            auto* control = window->findChild<QWidget*>(QLatin1String(c.control));
            FocusOn(window, control);
            HoldKey(c.key, mark);
            const QString text = window == &setup ? static_cast<QPlainTextEdit*>(control)->toPlainText()
                                                  : static_cast<QLineEdit*>(control)->text();
            EXPECT_EQ(text.toStdString(), c.typed.toStdString());
            EXPECT_TRUE(window->isVisible());
        }
    }
}

namespace
{
constexpr std::int64_t MsPerDay = 86400000;

// The created date of the window's note a day later than fetched: a change the user made.
void ChangeCreatedDate(TSetTimestampForm* window)
{
    QDateEdit* picker = TFormControls(window).CreateDatePicker;
    SetPickerDate(picker, PickerDate(picker) + 1);
}
} // namespace

TEST_F(NoteWindowHeldKeysTest, HeldEscapeClosesTheCalendarButNotTheWindowAndTheChangeIsSaved)
{
    for (TRepeatMark mark : RepeatMarks) {
        SCOPED_TRACE(static_cast<int>(mark));
        const QPointer<TSetTimestampForm> window = Open(QString::fromStdString(FSeeded.NoteGuid));
        ASSERT_TRUE(window);
        const std::int64_t fetched = window->Note()->created;
        ChangeCreatedDate(window);
        FocusOn(window, TFormControls(window).CreateDatePicker);
        const int updatesBefore = NoteUpdates();
        {
            const TExpectQtWarning noGrab(QStringLiteral("This plugin does not support grabbing the keyboard"));
            SendKey(true, Qt::Key_F4);
            SendKey(false, Qt::Key_F4);
            ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "no calendar opened";
            SendKey(true, Qt::Key_Escape);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the first press left the calendar open";
        // The keyboard is the window's again once the calendar has gone, as the desktop has it.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        SendRepeats(Qt::Key_Escape, mark);
        SendKey(false, Qt::Key_Escape);
        ProcessDeletes();
        ASSERT_TRUE(window) << "the window closed";
        EXPECT_EQ(NoteUpdates(), updatesBefore) << "the note was saved";
        // Enter, the window's default button, saves the change that the held key left alone.
        SendKey(true, Qt::Key_Return);
        SendKey(false, Qt::Key_Return);
        ProcessDeletes();
        EXPECT_FALSE(window) << "the window stayed open";
        ASSERT_TRUE(FService.LastUpdatedNote());
        EXPECT_EQ(FService.LastUpdatedNote()->created, fetched + MsPerDay);
    }
}

TEST_F(NoteWindowHeldKeysTest, HeldEscapeClosesOneWindowAndNotTheNext)
{
    const QString guid = QString::fromStdString(FSeeded.NoteGuid);
    for (TRepeatMark mark : RepeatMarks) {
        SCOPED_TRACE(static_cast<int>(mark));
        // The same note through a second connection: a window of its own.
        const QPointer<TSetTimestampForm> next = Open(guid);
        const QPointer<TSetTimestampForm> front = Open(guid, MakeFinder());
        ASSERT_TRUE(next && front && next != front);
        ChangeCreatedDate(next);
        const TDateTime changed = PickerDate(TFormControls(next).CreateDatePicker);
        FocusOn(front, TFormControls(front).CreateDatePicker);
        SendKey(true, Qt::Key_Escape);
        ProcessDeletes();
        EXPECT_FALSE(front) << "the first press left the window open";
        // The desktop gives the keyboard to the window left open while the key is still down.
        FocusOn(next, TFormControls(next).RecognitionDateListView);
        SendRepeats(Qt::Key_Escape, mark);
        SendKey(false, Qt::Key_Escape);
        ProcessDeletes();
        ASSERT_TRUE(next) << "the repeats closed the next window";
        EXPECT_EQ(PickerDate(TFormControls(next).CreateDatePicker), changed);
        delete next.data();
    }
}

// An accelerator is a press with Alt; held down, it repeats as any key does.
TEST_F(NoteWindowHeldKeysTest, AHeldAcceleratorTogglesItsCheckBoxOnce)
{
    TSetupForm setup;
    struct Case
    {
        bool inSetup;
        const char* focus;
        Qt::Key letter;
        const char* box;
    };
    const Case cases[] = {
        // "&Past date only", from a picker, which takes no "p" either, and from a list.
        {false, "CreateDatePicker", Qt::Key_P, "PastDateOnlyCheckBox"},
        {false, "RecognitionDateListView", Qt::Key_P, "PastDateOnlyCheckBox"},
        // "Turn on the &Past Date Only Checkbox by default" and "&Always Created = Updated".
        {true, "AlwaysCreatedEqUpdatedCheckBox", Qt::Key_P, "PastDateOnlyDefaultCheckBox"},
        {true, "PastDateOnlyDefaultCheckBox", Qt::Key_A, "AlwaysCreatedEqUpdatedCheckBox"},
    };
    for (TRepeatMark mark : RepeatMarks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.box) + " " + std::to_string(static_cast<int>(mark)));
            const QPointer<TSetTimestampForm> note =
                c.inSetup ? nullptr : Open(QString::fromStdString(FSeeded.NoteGuid));
            QWidget* window = c.inSetup ? static_cast<QWidget*>(&setup) : note.data();
            ASSERT_NE(window, nullptr);
            window->show();
            if (c.inSetup)
                setup.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
            auto* box = window->findChild<QCheckBox*>(QLatin1String(c.box));
            const bool before = box->isChecked();
            const QSignalSpy toggles(box, &QCheckBox::toggled);
            FocusOn(window, window->findChild<QWidget*>(QLatin1String(c.focus)));
            const QString shown = c.inSetup ? QString() : TFormControls(window).CreateDatePicker->text();
            const TKey key(c.letter, Qt::AltModifier);
            const auto clickDone = [box] { return !box->isDown(); };
            SendKey(true, key);
            ASSERT_TRUE(box->isDown()) << "the accelerator did not reach its box";
            // A box pressed by its accelerator is clicked a moment later, before the keyboard starts to repeat.
            ASSERT_TRUE(WaitUntil(clickDone));
            SendRepeats(key, mark);
            SendKey(false, key);
            ASSERT_TRUE(WaitUntil(clickDone));
            EXPECT_NE(box->isChecked(), before);
            EXPECT_EQ(toggles.count(), 1);
            if (!c.inSetup) {
                EXPECT_EQ(TFormControls(window).CreateDatePicker->text().toStdString(), shown.toStdString());
            }
            delete note.data();
        }
    }
}
