/*
 * Checks the spoken names built from the English captions. SpokenCaption turns a caption into
 * speech text, and each window's named widgets must then report the expected accessible name. The
 * profile link on the setup dialog must also present itself to assistive technology as a link
 * whose press action opens the profile folder through the shell hook.
 */
#include "AccessibleNames.h"
#include "AccountListFormUnit.h"
#include "EnTimestampConst.h"
#include "GuidInputFormUnit.h"
#include "OstrelCustomScheme.h"
#include "SetTimestampFormUnit.h"
#include "SetupFormUnit.h"
#include "ShellExecuteOpen.h"
#include "TestEnvironment.h"
#include "WindowAccessTestSupport.h"

#include <QPushButton>
#include <QTabWidget>

namespace
{
class AccessibleNamesTest : public testing::Test
{
protected:
    void SetUp() override { TestEnvironment::ResetHome(); }
};
} // namespace

TEST(SpokenCaption, DropsAcceleratorsAndTheEndingColon)
{
    // A single & is dropped and && becomes &. An ending colon goes, whether ASCII or full-width. A
    // bracketed accelerator such as (&C) is removed, with ASCII or full-width brackets. A colon
    // inside the text and a trailing ellipsis stay, a lone ending & is dropped, and a null caption
    // gives a null string.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("&Create date time:"), QStringLiteral("Create date time")},
        {QStringLiteral("&Paste && Open"), QStringLiteral("Paste & Open")},
        {QStringLiteral("Evernote &User:"), QStringLiteral("Evernote User")},
        {QStringLiteral("作成日時(&C):"), QStringLiteral("作成日時")},
        {QStringLiteral("日付を設定(&S)"), QStringLiteral("日付を設定")},
        {QStringLiteral("設定(&S)..."), QStringLiteral("設定...")},
        {QStringLiteral("時刻（&T）："), QStringLiteral("時刻")},
        {QStringLiteral("Ratio 1:2"), QStringLiteral("Ratio 1:2")},
        {QStringLiteral("end&"), QStringLiteral("end")},
        {QString(), QString()},
    };
    // The caption is streamed with each failure, so the report shows which case broke.
    for (const auto& [caption, spoken] : cases)
        EXPECT_EQ(SpokenCaption(caption), spoken) << caption.toStdString();
}

TEST_F(AccessibleNamesTest, MainWindow)
{
    TGuidInputForm form;
    ExpectSpokenNames(&form, {{"GuidEdit", "Note Link/In-App Note Link"},
                              {"UsernameEdit", "Evernote User"},
                              {"PasteOpenButton", "Paste & Open"}});
}

TEST_F(AccessibleNamesTest, TimestampWindowTellsCreatedFromUpdatedAndDateFromTime)
{
    TSetTimestampForm window(nullptr, QStringLiteral("guid"));
    // Delete-on-close is turned off because the window lives on the stack.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Each picker and Set button speaks two things: which time it edits, created or updated, and
    // whether it handles the date or the time part.
    ExpectSpokenNames(&window, {{"CreateDatePicker", "Create date time (Date)"},
                                {"CreateTimePicker", "Create date time (Time)"},
                                {"UpdateDatePicker", "Update date time (Date)"},
                                {"UpdateTimePicker", "Update date time (Time)"},
                                {"SetCreateDateButton", "Set Date (Create date time)"},
                                {"SetCreateTimeButton", "Set Time (Create date time)"},
                                {"SetUpdateDateButton", "Set Date (Update date time)"},
                                {"SetUpdateTimeButton", "Set Time (Update date time)"},
                                {"RecognitionDateListView", "Date"},
                                {"RecognitionTimeListView", "Time"}});
    // The captions on screen stay as designed.
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("SetUpdateDateButton"))->text(),
              QStringLiteral("Se&t Date"));
}

TEST_F(AccessibleNamesTest, AccountsDialog)
{
    TOstrelCustomScheme scheme(QStringLiteral("Tempril"), QStringLiteral("https://relay.tempril.test/start"));
    // The dialog gets a fresh, empty account list and a scheme of its own, with no parent window.
    TAccountListForm dialog(std::make_shared<TEvernoteFinderList>(), scheme);
    ExpectSpokenNames(&dialog, {{"AccountListView", "Accounts"}, {"AddButton", "Add"}});
}

TEST_F(AccessibleNamesTest, SetupDialogOnEveryPage)
{
    TSetupForm dialog;
    auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    dialog.show();
    // The names are checked with every tab page current in turn, so widgets on hidden pages must
    // be named as well.
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        pages->setCurrentIndex(page);
        ExpectSpokenNames(&dialog, {{"RegExpDateMemo", "Date"},
                                    {"RegExpTimeMemo", "Time"},
                                    {"_AboutMemo", "About"},
                                    {"ProfileLinkLabel", "Open Profile Folder"}});
    }
}

TEST_F(AccessibleNamesTest, TheProfileLinkIsALinkTheReaderCanOpen)
{
    QStringList opened;
    // The hook records each file the shell would open and reports success, so nothing is really
    // launched.
    SetShellOpenHook([&](const QString& file, const QString&) {
        opened.append(file);
        return true;
    });
    TSetupForm dialog;
    QAccessibleInterface* link =
        QAccessible::queryAccessibleInterface(dialog.findChild<QWidget*>(QStringLiteral("ProfileLinkLabel")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through the accessible action must open the profile folder exactly once.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, QStringList{ProfileFolder()});
    // The hook captures the local list by reference, so it is cleared before that list goes out of
    // scope.
    SetShellOpenHook({});
}
