/*
 * Checks, by simulated key presses, that the link window, the timestamp window, the accounts
 * dialog and the setup dialog can be worked from the keyboard. It covers Tab order, Enter and
 * Space on buttons, menus and calendars opened by keys, Alt-key filtering, focus frames and
 * accessible names. WindowKeyboardTest hooks message boxes and desktop openings, so each press
 * leaves a record in Messages and Opened instead of showing anything. AccountsKeyboardTest adds
 * one unconnected account behind an accounts dialog, and TimestampWindowKeyboardTest reuses the
 * timestamp window fixture. Most tests loop over PressKeys or a small case table under
 * SCOPED_TRACE, so a failure names its case.
 */
#include "AccountListFormUnit.h"
#include "AccountListTexts.h"
#include "EnTimestampConst.h"
#include "GuidInputFormUnit.h"
#include "KeyboardAccess.h"
#include "MessageDlgCenter.h"
#include "OstrelCustomScheme.h"
#include "PickerValues.h"
#include "QtMessageCheck.h"
#include "SetupFormUnit.h"
#include "ShellExecuteOpen.h"
#include "TimestampWindowTestSupport.h"
#include "WindowAccessTestSupport.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace
{
// The link names shard s1, the same shard as UnconnectedAccount's token and store URL. The tests
// expect it to reach that account and report an expired authorization instead of opening.
const QString InAppLink = QStringLiteral("evernote:///view/123/s1/abc-def/");

// The keys that press a focused button.
const Qt::Key PressKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};

// Presses the key on the control as a keyboard does: down, then up.
void Press(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // keyClick sends the press and the release synchronously. Whatever the key triggers directly
    // has happened when Press returns, but work that is posted for later still needs the event
    // loop.
    QTest::keyClick(control, key, modifiers);
}

// What the screen shows of a widget once the pending repaints are done: the window's stored picture, not a
// fresh painting of the widget, so that a change that was painted but never asked for shows as missing.
QImage OnScreen(QWidget* widget)
{
    QCoreApplication::processEvents();
    // Flushing the posted UpdateRequest events paints the pending repaints into the window before
    // the grab. Without it, a change could be missing only because it had not been painted yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // grabWindow returns the whole window, so the widget's rectangle is mapped into window
    // coordinates and cut out.
    const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return QGuiApplication::primaryScreen()->grabWindow(widget->window()->winId()).toImage().copy(area);
}

// Finds a descendant of type T by object name. When it is missing, this records a non-fatal
// failure naming it and still returns nullptr to the caller.
template <typename T> T* Child(const QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A connection that is not connected, listed as the account of user 123.
std::shared_ptr<TEvernoteFinder> UnconnectedAccount()
{
    // The finder is built from a token and a loopback store URL. Its Raw value holds an
    // OAuth-style response with the same token and an edam_userId.
    auto finder = std::make_shared<TEvernoteFinder>(QStringLiteral("S=s1:U=7b:E=1:C=1:P=1"),
                                                    QStringLiteral("https://127.0.0.1:9/shard/s1/notestore"));
    finder->RuDuduzuValues().SetValue(QStringLiteral("Raw"),
                                      QStringLiteral("oauth_token=S=s1:U=7b:E=1:C=1:P=1&edam_userId=123"));
    return finder;
}

// Message boxes answered and recorded; desktop openings recorded instead of made.
class WindowKeyboardTest : public testing::Test
{
protected:
    // Runs before every test in this fixture and in AccountsKeyboardTest, which calls it first.
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        // Each message box is recorded by its text and answered with Answer, read at the moment of
        // the call. A test can therefore change Answer between presses to accept or decline.
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            Messages.append(request.Msg);
            return Answer;
        });
        // Shell openings are recorded and reported as done, so no program starts.
        SetShellOpenHook([this](const QString& file, const QString&) {
            Opened.append(file);
            return true;
        });
        // Openings through the custom scheme land in the same Opened list as shell openings. A
        // test sees only which file or URL was opened, not by which route.
        TOstrelCustomScheme::SetPlatform({[] { return QStringLiteral("/opt/tempril/tempril"); },
                                          [this](const QString& file, const QString&, bool, const QString&) {
                                              Opened.append(file);
                                              return true;
                                          }});
    }
    // Undoes SetUp in reverse and empties the system clipboard, which Paste & Open and the copy
    // menu item use and which outlives a single test.
    void TearDown() override
    {
        TOstrelCustomScheme::ResetPlatform();
        SetShellOpenHook({});
        SetMessageDlgHook({});
        QGuiApplication::clipboard()->clear();
    }

    QStringList Messages;
    QStringList Opened;
    // mrCancel by default, so an unexpected box is declined. Tests set mrOk, mrYes or mrNo just
    // before the press that needs it.
    int Answer = mrCancel;
};
} // namespace

// Each chain lists the controls Tab visits, starting after the focused PasteOpenButton and ending
// back on it. Backtab must visit the same controls in reverse order.
TEST_F(WindowKeyboardTest, MainWindowTabsThroughEveryEnabledControl)
{
    struct Case
    {
        QString link;
        QStringList chain;
    };
    const Case cases[] = {
        {QString(), Names({"GuidEdit", "ExitButton", "PasteOpenButton"})},
        // A link enables Open, which then takes its place between the link and Exit.
        {InAppLink, Names({"GuidEdit", "OpenButton", "ExitButton", "PasteOpenButton"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // A fresh form per case, so the previous case's link and focus do not carry over.
        TGuidInputForm form;
        // The case's text is set before the chain is taken, so the Open button's enabled state
        // follows it.
        Child<QLineEdit>(&form, "GuidEdit")->setText(c.link);
        FocusOn(&form, Child<QWidget>(&form, "PasteOpenButton"));
        EXPECT_EQ(Line(FocusChain(&form, Qt::Key_Tab)), Line(c.chain));
        EXPECT_EQ(Line(FocusChain(&form, Qt::Key_Backtab)), Line(Reversed(c.chain)));
    }
}

// Each of Return, Enter and Space on a focused button must do what a click does.
TEST_F(WindowKeyboardTest, MainWindowButtonsAnswerEnterAsAClick)
{
    TGuidInputForm form;
    // Without this account the link would find no account at all, and the expired-authorization
    // message would not come.
    form.EvernoteFinderList->Add(UnconnectedAccount());
    // The account of the link's user is there, with an authorization that has expired.
    const std::string expired = "The authorization of this note's user has expired.\r\n"
                                "Authorize the account again with Add in Tools, Accounts....";
    auto* guidEdit = Child<QLineEdit>(&form, "GuidEdit");
    for (Qt::Key key : PressKeys) {
        SCOPED_TRACE(key);
        // Paste & Open takes the clipboard's link, whose account is not connected.
        guidEdit->clear();
        Messages.clear();
        QGuiApplication::clipboard()->setText(InAppLink);
        FocusOn(&form, Child<QWidget>(&form, "PasteOpenButton"));
        Press(QApplication::focusWidget(), key);
        // Paste & Open first put the clipboard's link into the box; the message then comes from
        // opening it.
        EXPECT_EQ(guidEdit->text().toStdString(), InAppLink.toStdString());
        EXPECT_EQ(Line(Messages), expired);
        // Open looks the link up again.
        Messages.clear();
        // Open is enabled now because the box holds the pasted link.
        FocusOn(&form, Child<QWidget>(&form, "OpenButton"));
        Press(QApplication::focusWidget(), key);
        EXPECT_EQ(Line(Messages), expired);
    }
    // Exit hides its form, so every key gets a new form.
    for (Qt::Key key : PressKeys) {
        SCOPED_TRACE(key);
        TGuidInputForm other;
        FocusOn(&other, Child<QWidget>(&other, "ExitButton"));
        Press(QApplication::focusWidget(), key);
        EXPECT_FALSE(other.isVisible());
    }
}

// An empty subclass gives these tests their own suite name on top of TimestampWindowTest's
// FSeeded, Open and FService.
class TimestampWindowKeyboardTest : public TimestampWindowTest
{
};

// Focus starts on CreateDatePicker, so a chain begins at created.mid(1), CreateTimePicker, and
// ends on created.mid(0, 1). The first case has 1+2+2+2+6+1 = 14 entries, and the second drops the
// four updated controls for 10.
TEST_F(TimestampWindowKeyboardTest, TabGoesThroughEveryEnabledControlOnceEach)
{
    const QStringList created = Names({"CreateDatePicker", "CreateTimePicker"});
    const QStringList updated = Names({"UpdateDatePicker", "UpdateTimePicker"});
    const QStringList createdButtons = Names({"SetCreateDateButton", "SetCreateTimeButton"});
    const QStringList updatedButtons = Names({"SetUpdateDateButton", "SetUpdateTimeButton"});
    const QStringList rest = Names({"UpdatedNullCheckBox", "PastDateOnlyCheckBox", "RecognitionDateListView",
                                    "RecognitionTimeListView", "SaveButton", "CancelButton"});
    struct Case
    {
        bool createdEqualsUpdated;
        QStringList chain;
    };
    const Case cases[] = {
        {false, created.mid(1) + updated + createdButtons + updatedButtons + rest + created.mid(0, 1)},
        // The updated time's controls are disabled and drop out.
        {true, created.mid(1) + createdButtons + rest + created.mid(0, 1)},
    };
    TSetTimestampForm* window = Open(QString::fromStdString(FSeeded.NoteGuid));
    ASSERT_NE(window, nullptr);
    const TFormControls ui(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createdEqualsUpdated);
        // A checked UpdatedNullCheckBox makes the updated time follow the created one and disables
        // the updated controls.
        ui.UpdatedNullCheckBox->setChecked(c.createdEqualsUpdated);
        FocusOn(window, ui.CreateDatePicker);
        EXPECT_EQ(Line(FocusChain(window, Qt::Key_Tab)), Line(c.chain));
        EXPECT_EQ(Line(FocusChain(window, Qt::Key_Backtab)), Line(Reversed(c.chain)));
    }
}

// A mouse click on each Set button fixes the expected picker values. Every press key must then
// give the same values without saving or closing the window.
TEST_F(TimestampWindowKeyboardTest, SetButtonsAnswerEnterAsAClickAndDoNotSave)
{
    TSetTimestampForm* window = Open(QString::fromStdString(FSeeded.NoteGuid));
    ASSERT_NE(window, nullptr);
    const TFormControls ui(window);
    // Enter that reached the default button would save the note and close the window, which then goes.
    const QPointer<TSetTimestampForm> open(window);
    // A current row is chosen in both recognition lists before any click. The ASSERT_NE below then
    // proves that a click changes at least one picker.
    ui.RecognitionDateListView->setCurrentItem(ui.RecognitionDateListView->topLevelItem(0));
    ui.RecognitionTimeListView->setCurrentItem(ui.RecognitionTimeListView->topLevelItem(0));
    const TDateTime before = EncodeDateTime(2000, 1, 2, 3, 4, 5, 0);
    // Puts all four pickers back on the same fixed value before each click and each press. Any
    // change seen afterwards then comes from that one action.
    const auto reset = [&] {
        SetPickerDate(ui.CreateDatePicker, before);
        SetPickerTime(ui.CreateTimePicker, before);
        SetPickerDate(ui.UpdateDatePicker, before);
        SetPickerTime(ui.UpdateTimePicker, before);
    };
    const auto pickers = [&] {
        return QList<TDateTime>{PickerDate(ui.CreateDatePicker), PickerTime(ui.CreateTimePicker),
                                PickerDate(ui.UpdateDatePicker), PickerTime(ui.UpdateTimePicker)};
    };
    for (QPushButton* button :
         {ui.SetCreateDateButton, ui.SetCreateTimeButton, ui.SetUpdateDateButton, ui.SetUpdateTimeButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        reset();
        button->click();
        const QList<TDateTime> clicked = pickers();
        reset();
        const QList<TDateTime> untouched = pickers();
        // If the click changed nothing, the key checks below would pass on untouched pickers and
        // prove nothing.
        ASSERT_NE(clicked, untouched);
        for (Qt::Key key : PressKeys) {
            reset();
            FocusOn(window, button);
            Press(button, key);
            ProcessDeletes();
            ASSERT_TRUE(open) << "the window closed";
            EXPECT_EQ(pickers(), clicked) << key;
        }
    }
    EXPECT_TRUE(window->isVisible());
}

// Return on Save and on Cancel must each close and delete the window, with no message box shown.
TEST_F(TimestampWindowKeyboardTest, SaveAndCancelAnswerEnterAsAClick)
{
    const QString guid = QString::fromStdString(FSeeded.NoteGuid);
    for (const char* name : {"SaveButton", "CancelButton"}) {
        SCOPED_TRACE(name);
        // A fresh window per button, since each press is expected to close it.
        const QPointer<TSetTimestampForm> window = Open(guid);
        ASSERT_TRUE(window);
        auto* button = TFormControls(window).Find<QPushButton>(name);
        FocusOn(window, button);
        Press(button, Qt::Key_Return);
        ProcessDeletes();
        EXPECT_FALSE(window) << "the window stayed open";
    }
    EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
}

// SetUp order matters: the base hooks come first, and the account goes into the list before the
// dialog is built, so the dialog starts with one row.
class AccountsKeyboardTest : public WindowKeyboardTest
{
protected:
    void SetUp() override
    {
        WindowKeyboardTest::SetUp();
        FinderList->Add(UnconnectedAccount());
        // The dialog shares FinderList with the fixture. Tests change the list and then call
        // RefreshAccountList or UpdateAccountRows to bring the rows up to date.
        Dialog = std::make_unique<TAccountListForm>(FinderList, Scheme);
        View = Child<QTreeWidget>(Dialog.get(), "AccountListView");
        AddButton = Child<QToolButton>(Dialog.get(), "AddButton");
        FocusOn(Dialog.get(), View);
    }

    std::shared_ptr<TEvernoteFinderList> FinderList = std::make_shared<TEvernoteFinderList>();
    // A confirmed Add opens this start URL, which the tests then find in Opened.
    TOstrelCustomScheme Scheme{QStringLiteral("Tempril"), QStringLiteral("https://relay.tempril.test/start")};
    std::unique_ptr<TAccountListForm> Dialog;
    QTreeWidget* View = nullptr;
    QToolButton* AddButton = nullptr;
};

// The chains begin after AccountListView and end on it. The list is the last control, and Tab from
// Close wraps to it.
TEST_F(AccountsKeyboardTest, TabGoesThroughEveryEnabledControl)
{
    struct Case
    {
        bool accountListed;
        QStringList chain;
    };
    const Case cases[] = {
        {false, Names({"AddButton", "CloseButton", "AccountListView"})},
        // The focus in the list selects its row, which enables Erase.
        {true, Names({"AddButton", "ReleaseButton", "CloseButton", "AccountListView"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accountListed);
        // The list is rebuilt per case, so the row count matches accountListed.
        FinderList->Clear();
        if (c.accountListed)
            FinderList->Add(UnconnectedAccount());
        Dialog->RefreshAccountList();
        // Focus moves away and back, so the list receives a new focus-in, as it would when Tab
        // brings it there.
        FocusOn(Dialog.get(), AddButton);
        FocusOn(Dialog.get(), View);
        EXPECT_EQ(Line(FocusChain(Dialog.get(), Qt::Key_Tab)), Line(c.chain));
        EXPECT_EQ(Line(FocusChain(Dialog.get(), Qt::Key_Backtab)), Line(Reversed(c.chain)));
    }
}

TEST_F(AccountsKeyboardTest, EnterAndSpacePressTheFocusedButton)
{
    auto* releaseButton = Child<QPushButton>(Dialog.get(), "ReleaseButton");
    for (Qt::Key key : PressKeys) {
        SCOPED_TRACE(key);
        // Showing the dialog again lists the accounts anew, with no row selected.
        Dialog->show();
        View->setCurrentItem(View->topLevelItem(0));
        ASSERT_TRUE(releaseButton->isEnabled());
        Messages.clear();
        // Accepting Add's box makes it open the start URL.
        Answer = mrOk;
        FocusOn(Dialog.get(), AddButton);
        Press(AddButton, key);
        EXPECT_EQ(Line(Messages), OAuthStartText().toStdString());
        EXPECT_EQ(Line(Opened), "https://relay.tempril.test/start");
        Opened.clear();

        Messages.clear();
        // Declining the release box keeps the account, so the count stays at 1.
        Answer = mrNo;
        FocusOn(Dialog.get(), releaseButton);
        Press(releaseButton, key);
        EXPECT_EQ(Line(Messages), OAuthReleaseText().toStdString());
        EXPECT_EQ(FinderList->Count(), 1);

        // Close rejects the dialog rather than accepting it.
        auto* closeButton = Child<QPushButton>(Dialog.get(), "CloseButton");
        FocusOn(Dialog.get(), closeButton);
        Press(closeButton, key);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    }
}

// The row the keys are on is the row Erase acts on: the focus that Tab brings selects the row it marks, and each
// arrow key selects the row it moves to, also when it cannot move on.
TEST_F(AccountsKeyboardTest, TheRowTheKeysAreOnIsTheSelectedRow)
{
    auto* releaseButton = Child<QPushButton>(Dialog.get(), "ReleaseButton");
    auto* closeButton = Child<QPushButton>(Dialog.get(), "CloseButton");
    const auto selectedRows = [this] {
        QList<int> rows;
        for (QTreeWidgetItem* item : View->selectedItems())
            rows << View->indexOfTopLevelItem(item);
        return rows;
    };
    struct Case
    {
        int accounts;
        Qt::Key key;
        int row;
    };
    // With one row, Down, Up and End all stay on row 0. With two rows, Down, End and PageDown
    // reach row 1, and Up from row 0 stays there.
    const Case cases[] = {{1, Qt::Key_Down, 0}, {1, Qt::Key_Up, 0}, {1, Qt::Key_End, 0},     {2, Qt::Key_Down, 1},
                          {2, Qt::Key_End, 1},  {2, Qt::Key_Up, 0}, {2, Qt::Key_PageDown, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.accounts) + " " + std::to_string(c.key));
        FinderList->Clear();
        for (int i = 0; i < c.accounts; ++i)
            FinderList->Add(UnconnectedAccount());
        Dialog->RefreshAccountList();
        // A refreshed list has no selected row, so Erase starts disabled in every case.
        ASSERT_FALSE(releaseButton->isEnabled());
        FocusOn(Dialog.get(), closeButton);
        // Tab from Close wraps to the list, which must then select its first row.
        Press(closeButton, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), View);
        EXPECT_EQ(selectedRows(), QList<int>{0});
        Press(View, c.key);
        EXPECT_EQ(selectedRows(), QList<int>{c.row});
        EXPECT_EQ(View->indexOfTopLevelItem(View->currentItem()), c.row);
        EXPECT_TRUE(releaseButton->isEnabled());
    }
}

// Rows that come while the list has the focus (an account loaded while the dialog is open) leave it without a
// current row to mark: the frame stays until a key moves to a row.
TEST_F(AccountsKeyboardTest, RowsThatComeWhileTheListHasTheFocusKeepItsFrame)
{
    // The list starts empty and takes the focus by Backtab from Add. The row added while it is
    // focused therefore has no current row.
    FinderList->Clear();
    Dialog->RefreshAccountList();
    FocusOn(Dialog.get(), AddButton);
    Press(AddButton, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), View);
    FinderList->Add(UnconnectedAccount());
    Dialog->UpdateAccountRows();
    ASSERT_EQ(View->topLevelItemCount(), 1);
    // The picture with only the focus frame, kept to show that the frame was drawn at all.
    const QImage framed = OnScreen(View->viewport());
    Press(View, Qt::Key_Down);
    EXPECT_EQ(View->selectedItems(), QList<QTreeWidgetItem*>{View->topLevelItem(0)});
    const QImage selected = OnScreen(View->viewport());
    // The list is left and entered again; the picture must match the one with the row selected,
    // without the old frame.
    Press(View, Qt::Key_Tab);
    Press(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), View);
    EXPECT_EQ(OnScreen(View->viewport()), selected) << "the frame stayed on the screen after Down";
    // With the focus gone and no row selected or current, the list must look different from the
    // framed picture.
    Press(View, Qt::Key_Tab);
    View->clearSelection();
    View->setCurrentItem(nullptr);
    EXPECT_NE(framed, OnScreen(View->viewport())) << "no frame while the list had the focus";
}

TEST_F(AccountsKeyboardTest, EnterInTheListPressesNoButton)
{
    View->setCurrentItem(View->topLevelItem(0));
    FocusOn(Dialog.get(), View);
    // mrYes would accept any box. An empty Messages therefore shows that no button ran, and a
    // visible dialog shows that no default button closed it.
    Answer = mrYes;
    Press(View, Qt::Key_Return);
    EXPECT_EQ(Line(Messages), "");
    EXPECT_TRUE(Dialog->isVisible());
}

// Alt+Down and the Menu key on Add must each open its menu. C then chooses the copy item, which
// shows its box and puts the scheme URL on the clipboard.
TEST_F(AccountsKeyboardTest, TheAddMenuOpensFromTheKeyboard)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Menu, Qt::NoModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The test platform cannot give a menu the keyboard, and says so; the menu works all the same.
        const TExpectQtWarning noGrab(QStringLiteral("This plugin does not support grabbing the keyboard"));
        Messages.clear();
        Answer = mrOk;
        // Stays empty if the timer never ran, and becomes "(none)" if no popup was open when it
        // did.
        QString shown;
        // The menu runs its own loop: the copy item is chosen by its accelerator from inside.
        QTimer::singleShot(0, Dialog.get(), [&] {
            QWidget* popup = QApplication::activePopupWidget();
            shown = popup ? popup->objectName() : QStringLiteral("(none)");
            if (popup)
                QTest::keyClick(popup, Qt::Key_C);
        });
        FocusOn(Dialog.get(), AddButton);
        Press(AddButton, c.key, c.modifiers);
        EXPECT_EQ(shown.toStdString(), "AddAccountMenu");
        EXPECT_EQ(Line(Messages), OAuthUrlCopyText().toStdString());
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Scheme.Url().toStdString());
    }
}

// Focus starts on the tab bar, so each chain starts with the page's first control and ends with
// "(page tabs)". Backtab walks the same list in reverse.
TEST_F(WindowKeyboardTest, SetupTabsThroughEachPageTheButtonsAndThePageTabs)
{
    const QStringList buttons = Names({"SaveButton", "CancelButton", "(page tabs)"});
    const QStringList pages[] = {
        Names({"RegExpDateMemo", "RegExpTimeMemo"}) + buttons,
        Names({"AlwaysCreatedEqUpdatedCheckBox", "PastDateOnlyDefaultCheckBox", "ProfileLinkLabel"}) + buttons,
        Names({"_AboutMemo"}) + buttons,
    };
    TSetupForm dialog;
    auto* pageControl = Child<QTabWidget>(&dialog, "PageControl1");
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // Shown again per page, so the tab bar and the page's controls can take the focus.
        dialog.show();
        pageControl->setCurrentIndex(page);
        FocusOn(&dialog, pageControl->tabBar());
        EXPECT_EQ(Line(FocusChain(&dialog, Qt::Key_Tab)), Line(pages[page]));
        EXPECT_EQ(Line(FocusChain(&dialog, Qt::Key_Backtab)), Line(Reversed(pages[page])));
    }
}

// Tab in a memo must move the focus on, not type a tab character into it.
TEST_F(WindowKeyboardTest, SetupMemosTakeNoTab)
{
    TSetupForm dialog;
    for (const char* name : {"RegExpDateMemo", "RegExpTimeMemo"}) {
        auto* memo = Child<QPlainTextEdit>(&dialog, name);
        FocusOn(&dialog, memo);
        Press(memo, Qt::Key_Tab);
        EXPECT_EQ(memo->toPlainText(), QString()) << name;
        EXPECT_NE(QApplication::focusWidget(), memo) << name;
    }
}

TEST_F(WindowKeyboardTest, SetupButtonsAndTheProfileLinkAnswerEnterAndSpace)
{
    struct Case
    {
        const char* button;
        QDialog::DialogCode result;
    };
    const Case cases[] = {{"SaveButton", QDialog::Accepted}, {"CancelButton", QDialog::Rejected}};
    for (const Case& c : cases) {
        for (Qt::Key key : PressKeys) {
            SCOPED_TRACE(std::string(c.button) + " " + std::to_string(key));
            TSetupForm dialog;
            // A dialog's result starts as Rejected, so without -1 Cancel would pass even when no
            // key reached it.
            dialog.setResult(-1);
            auto* button = Child<QPushButton>(&dialog, c.button);
            FocusOn(&dialog, button);
            Press(button, key);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), c.result);
        }
    }
    TSetupForm dialog;
    // Page 1 holds ProfileLinkLabel, which can take the focus only while its page is shown.
    Child<QTabWidget>(&dialog, "PageControl1")->setCurrentIndex(1);
    auto* link = Child<QWidget>(&dialog, "ProfileLinkLabel");
    for (Qt::Key key : PressKeys) {
        SCOPED_TRACE(key);
        Opened.clear();
        FocusOn(&dialog, link);
        Press(link, key);
        // The link opens the profile folder through the shell hook and leaves the dialog open.
        EXPECT_EQ(Line(Opened), ProfileFolder().toStdString());
        EXPECT_TRUE(dialog.isVisible());
    }
}

namespace
{
// The elements under the node that a screen reader is told can take the focus but hears no name of, also
// those that hand their focus on to another.
QStringList UnnamedFocusable(QAccessibleInterface* node)
{
    // Walks the accessibility tree depth first. A null node adds nothing, and a node without an
    // object is listed as "(no object)".
    QStringList unnamed;
    if (!node)
        return unnamed;
    if (node->state().focusable && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(node->object() ? node->object()->objectName() : QStringLiteral("(no object)"));
    for (int child = 0; child < node->childCount(); ++child)
        unnamed += UnnamedFocusable(node->child(child));
    return unnamed;
}
} // namespace

// The setup dialog must open with the focus on the date memo, and every control that can take the
// focus must have a name that screen readers announce.
TEST_F(WindowKeyboardTest, SetupOpensOnTheFirstControlOfItsFirstPage)
{
    QString focused;
    QStringList unnamed;
    // ShowSetupDialog does not return while its dialog's loop runs. This timer fires inside that
    // loop, records what it needs and closes the dialog to end it.
    QTimer::singleShot(0, qApp, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // If no modal dialog is open, nothing is recorded, and the empty focused name fails the
        // check below.
        if (!dialog)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QWidget* control = QApplication::focusWidget();
        focused = control ? control->objectName() : QStringLiteral("(none)");
        unnamed = UnnamedFocusable(QAccessible::queryAccessibleInterface(dialog));
        dialog->close();
    });
    ShowSetupDialog();
    EXPECT_EQ(focused.toStdString(), "RegExpDateMemo");
    EXPECT_EQ(Line(unnamed), "");
}

TEST_F(AccountsKeyboardTest, ScreenReadersPressAddOrOpenItsMenu)
{
    QAccessibleInterface* add = QAccessible::queryAccessibleInterface(AddButton);
    ASSERT_NE(add, nullptr);
    QAccessibleActionInterface* actions = add->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Add offers exactly two actions, press and show menu, in that order. The indexes 0 and 1
    // below rely on it.
    EXPECT_EQ(Line(actions->actionNames()), Line(QStringList{QAccessibleActionInterface::pressAction(),
                                                             QAccessibleActionInterface::showMenuAction()}));

    // Pressing through accessibility must act as a click: the box is accepted and the start URL is
    // opened.
    Answer = mrOk;
    actions->doAction(actions->actionNames().value(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(Line(Messages), OAuthStartText().toStdString());
    EXPECT_EQ(Line(Opened), "https://relay.tempril.test/start");

    Messages.clear();
    const TExpectQtWarning noGrab(QStringLiteral("This plugin does not support grabbing the keyboard"));
    auto* menu = Child<QMenu>(Dialog.get(), "AddAccountMenu");
    QString shown;
    // The menu runs its own loop once shown: it is closed from inside.
    const QMetaObject::Connection closing = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        QTimer::singleShot(0, menu, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            shown = popup ? popup->objectName() : QStringLiteral("(none)");
            menu->close();
        });
    });
    actions->doAction(actions->actionNames().value(1));
    QCoreApplication::processEvents();
    QObject::disconnect(closing);
    EXPECT_EQ(shown.toStdString(), "AddAccountMenu");
    // Only showing the menu, without choosing an item, must raise no box.
    EXPECT_EQ(Line(Messages), "");
}

// Alt+Down and F4 must open the date picker's calendar without changing the date. Right then
// Return moves to the next day and closes it.
TEST_F(TimestampWindowKeyboardTest, TheDateCalendarOpensByAltDownAndF4)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, Qt::NoModifier}};
    TSetTimestampForm* window = Open(QString::fromStdString(FSeeded.NoteGuid));
    ASSERT_NE(window, nullptr);
    const TFormControls ui(window);
    const TDateTime before = EncodeDateTime(2000, 1, 2, 3, 4, 5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const TExpectQtWarning noGrab(QStringLiteral("This plugin does not support grabbing the keyboard"));
        SetPickerDate(ui.CreateDatePicker, before);
        FocusOn(window, ui.CreateDatePicker);
        Press(ui.CreateDatePicker, c.key, c.modifiers);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "no calendar opened";
        EXPECT_NE(popup->findChild<QCalendarWidget*>(), nullptr);
        EXPECT_EQ(PickerDate(ui.CreateDatePicker), EncodeDate(2000, 1, 2));
        // The calendar takes the keys: the next day, chosen by Enter.
        QWidget* calendarKeys = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(calendarKeys, Qt::Key_Right);
        QTest::keyClick(calendarKeys, Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(PickerDate(ui.CreateDatePicker), EncodeDate(2000, 1, 3));
    }
    // Down alone (which steps the date), Alt+Up and Shift+F4 leave the calendar closed.
    const Case others[] = {
        {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Up, Qt::AltModifier}, {Qt::Key_F4, Qt::ShiftModifier}};
    // No date is checked here, since Down alone steps the date; only the absence of a popup
    // matters.
    for (const Case& c : others) {
        SCOPED_TRACE(c.key);
        SetPickerDate(ui.CreateDatePicker, before);
        FocusOn(window, ui.CreateDatePicker);
        Press(ui.CreateDatePicker, c.key, c.modifiers);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a calendar opened";
    }
}

// Opened by its shortcut, Accounts has the focus in its empty account list, and the list shows its frame from the
// start, before any key has moved the focus in the dialog.
TEST_F(WindowKeyboardTest, AccountsOpenedByItsShortcutShowTheListsFocusAtOnce)
{
    // Ctrl+F11 on the link window opens the accounts dialog in its own loop, where the timer below
    // runs. reject ends that loop and lets Press return.
    TGuidInputForm form;
    FocusOn(&form, Child<QWidget>(&form, "PasteOpenButton"));
    QString focusedAtOpen;
    QImage atOpen;
    QImage afterTab;
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = form.findChild<TAccountListForm*>();
        // A failed ASSERT here leaves only the lambda, not the test.
        ASSERT_TRUE(dialog);
        // As the window manager does with a new dialog.
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* view = Child<QTreeWidget>(dialog, "AccountListView");
        focusedAtOpen = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        atOpen = OnScreen(view->viewport());
        Press(view, Qt::Key_Tab);
        afterTab = OnScreen(view->viewport());
        dialog->reject();
    });
    Press(&form, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(focusedAtOpen, QStringLiteral("AccountListView"));
    // A null picture would let the inequality below pass on its own, so the grab must have worked.
    EXPECT_FALSE(atOpen.isNull());
    EXPECT_NE(atOpen, afterTab) << "no focus frame was drawn at the start";
}

// For both scroll areas, the focus must change what is drawn, leaving must remove it, and coming
// back must draw exactly the same picture again.
TEST_F(WindowKeyboardTest, AnEmptyAccountListAndTheAboutTextShowTheFocus)
{
    TOstrelCustomScheme scheme(QStringLiteral("Tempril"), QStringLiteral("https://relay.tempril.test/start"));
    TAccountListForm accounts(std::make_shared<TEvernoteFinderList>(), scheme);
    TSetupForm setup;
    struct Case
    {
        QWidget* window;
        const char* from;
        Qt::Key key;
        const char* area;
    };
    // Close to the accounts list by Tab, and Save to the about memo by Backtab. The areas are
    // reached from neighbouring controls in their windows.
    const Case cases[] = {{&accounts, "CloseButton", Qt::Key_Tab, "AccountListView"},
                          {&setup, "SaveButton", Qt::Key_Backtab, "_AboutMemo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        auto* area = Child<QAbstractScrollArea>(c.window, c.area);
        c.window->show();
        // Set in every case; only the setup case needs page 2, which holds _AboutMemo.
        Child<QTabWidget>(&setup, "PageControl1")->setCurrentIndex(2);
        FocusOn(c.window, Child<QWidget>(c.window, c.from));
        Press(QApplication::focusWidget(), c.key);
        ASSERT_EQ(QApplication::focusWidget(), area);
        const QImage focused = OnScreen(area->viewport());
        Press(area, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), area);
        const QImage left = OnScreen(area->viewport());
        EXPECT_NE(left, focused) << "no focus was drawn, or its frame stays on the screen";
        Press(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), area);
        EXPECT_EQ(OnScreen(area->viewport()), focused) << "the frame is not drawn again";
    }
}

namespace
{
// What a text box of any kind holds.
QString TextOf(const QWidget* box)
{
    // The placeholder for any other widget keeps the result non-empty in failure messages.
    if (const auto* edit = qobject_cast<const QLineEdit*>(box))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box))
        return memo->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        return spin->text();
    return QStringLiteral("(no text box)");
}
} // namespace

// While an Alt key filter exists, Alt with a letter or digit must type nothing into the focused
// box and must close no window. With a link present, Alt+O must open it as the Open button does.
TEST_F(TimestampWindowKeyboardTest, AKeyWithAltTypesIntoNoTextBox)
{
    const TAltKeyTypingFilter altKeys;
    TSetTimestampForm* note = Open(QString::fromStdString(FSeeded.NoteGuid));
    ASSERT_NE(note, nullptr);
    TGuidInputForm main;
    main.EvernoteFinderList->Add(UnconnectedAccount());
    auto* link = Child<QLineEdit>(&main, "GuidEdit");
    TSetupForm setup;
    Child<QPlainTextEdit>(&setup, "RegExpTimeMemo")->setPlainText(QStringLiteral("\\d+"));
    struct Case
    {
        QWidget* window;
        const char* box;
        Qt::Key key;
    };
    const Case cases[] = {
        // "&Open", disabled while the text is no link, and a letter that no control has.
        {&main, "GuidEdit", Qt::Key_O},
        {&main, "GuidEdit", Qt::Key_Q},
        // "&Open Profile Folder", on a page not shown.
        {&setup, "RegExpTimeMemo", Qt::Key_O},
        // Digits that the pickers would take into their sections.
        {note, "CreateDatePicker", Qt::Key_2},
        {note, "CreateTimePicker", Qt::Key_5},
    };
    // A letter without Alt is typed as ever.
    FocusOn(&main, link);
    // Plain X into the empty link box types "x", so the filter leaves keys without Alt alone.
    Press(link, Qt::Key_X);
    EXPECT_EQ(link->text().toStdString(), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + std::to_string(c.key));
        // Reset in every case, including the setup and note cases, so Open stays disabled and
        // Alt+O cannot reach it.
        link->setText(QStringLiteral("not a link"));
        auto* box = Child<QWidget>(c.window, c.box);
        FocusOn(c.window, box);
        const QString before = TextOf(box);
        Press(box, c.key, Qt::AltModifier);
        EXPECT_EQ(TextOf(box).toStdString(), before.toStdString());
        EXPECT_TRUE(c.window->isVisible());
    }
    // With a link, Alt+O opens it from the link box as the button does (a moment later): the link's account is not
    // connected, which both say.
    link->setText(InAppLink);
    // The click's message is the reference, and Alt+O must add the same message once more.
    Child<QPushButton>(&main, "OpenButton")->click();
    const QStringList clicked = MessageTexts();
    ASSERT_EQ(clicked.size(), 1);
    FocusOn(&main, link);
    Press(link, Qt::Key_O, Qt::AltModifier);
    // Alt+O acts later, so the test waits until a second message comes.
    EXPECT_TRUE(WaitUntil([&] { return MessageTexts().size() > clicked.size(); }));
    EXPECT_EQ(Line(MessageTexts()), Line(clicked + clicked));
    EXPECT_EQ(link->text().toStdString(), InAppLink.toStdString());
}

TEST_F(TimestampWindowKeyboardTest, KeysTypedAsTheWindowOpensReplaceTheWholeSectionTheFocusIsIn)
{
    // Typing "27" into a day section holding 14 moves the date 13 days on. For day 11, "25" moves
    // it 14 days. The updated time stays as it was in both cases.
    constexpr std::int64_t MsPerDay = 86400000;
    // 2021-03-14 15:09:00 and 16:09:00 in Berlin.
    constexpr std::int64_t Day14 = 1615730940000LL;
    constexpr std::int64_t Updated = 1615734540000LL;
    constexpr std::int64_t Day11 = Day14 - 3 * MsPerDay;
    // A time whose date no picker can hold.
    constexpr std::int64_t Year50 = -60000000000123LL;
    struct Case
    {
        const char* guid;
        std::int64_t created;
        std::int64_t updated;
        const char* typed;
        const char* focused;
        std::int64_t savedCreated;
        std::int64_t savedUpdated;
    };
    const Case cases[] = {
        {"day-14", Day14, Updated, "27", "CreateDatePicker", Day14 + 13 * MsPerDay, Updated},
        {"day-11", Day11, Updated, "25", "CreateDatePicker", Day11 + 14 * MsPerDay, Updated},
        // The created time's pickers are disabled: the focus lands in the updated date.
        {"far-created", Year50, Updated, "27", "UpdateDatePicker", Year50, Updated + 13 * MsPerDay},
        // No picker can take the focus.
        {"far-both", Year50, Year50, "27", "UpdatedNullCheckBox", Year50, Year50},
    };
    // As in the running tool.
    const THeldKeyFilter heldKeys;
    const TAltKeyTypingFilter altKeys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        // Each case stores its own note under the seeded user, and Open finds the note by its
        // guid.
        evernote::edam::Note note;
        note.__set_guid(c.guid);
        note.__set_title("Receipts of March");
        note.__set_created(c.created);
        note.__set_updated(c.updated);
        FService.AddNote(FSeeded.UserId, note);
        TSetTimestampForm* window = Open(QString::fromLatin1(c.guid));
        ASSERT_NE(window, nullptr);
        // Waiting for activation makes the focus widget the window's first focus, not whatever had
        // it before.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName().toStdString(), c.focused);
        // Each character goes to the focused control as its own key press and release.
        QTest::keyClicks(focused, QString::fromLatin1(c.typed));
        // Enter reaches the window's default button, Save.
        Press(focused, Qt::Key_Return);
        // The save sends the note to the service. The stored copy of the last update shows the
        // times the window wrote.
        const std::optional<evernote::edam::Note> sent = FService.LastUpdatedNote();
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->guid, c.guid);
        EXPECT_EQ(sent->created, c.savedCreated);
        EXPECT_EQ(sent->updated, c.savedUpdated);
    }
}
