/*
 * Checks that, with the Japanese language file in place, the main window, the timestamp window,
 * the accounts dialog and every page of the setup dialog give each named widget the expected
 * spoken name. Each test builds the window and hands ExpectSpokenNames a map from object name to
 * the name a screen reader should announce.
 */
#include "../WindowAccessTestSupport.h"

#include "AccountListFormUnit.h"
#include "EnTimestampConst.h"
#include "GuidInputFormUnit.h"
#include "SetTimestampFormUnit.h"
#include "SetupFormUnit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTabWidget>

// The spoken names follow the captions of the shipped Japanese language file.
class LanguageSpokenNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from a freshly reset home. The language file must then exist, so a
        // missing file fails here and prints the path looked for, instead of failing in the name
        // checks.
        TestEnvironment::ResetHome();
        ASSERT_TRUE(QFile::exists(LanguageFilePath())) << LanguageFilePath().toStdString();
    }
};

TEST_F(LanguageSpokenNamesTest, MainWindow)
{
    TGuidInputForm form;
    ExpectSpokenNames(&form, {{"GuidEdit", "ノートリンク/アプリ内ノートリンク"},
                              {"UsernameEdit", "Evernote ユーザー"},
                              {"PasteOpenButton", "貼り付けて開く"},
                              {"OpenButton", "開く"},
                              {"ExitButton", "終了"}});
}

TEST_F(LanguageSpokenNamesTest, TimestampWindow)
{
    TSetTimestampForm window(nullptr, QStringLiteral("guid"));
    // The window lives on the stack, so delete-on-close is turned off; otherwise Qt would delete
    // it again when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ExpectSpokenNames(&window, {{"CreateDatePicker", "作成日時 (日付)"},
                                {"CreateTimePicker", "作成日時 (時刻)"},
                                {"UpdateDatePicker", "更新日時 (日付)"},
                                {"UpdateTimePicker", "更新日時 (時刻)"},
                                {"SetCreateDateButton", "日付を設定 (作成日時)"},
                                {"SetCreateTimeButton", "時刻を設定 (作成日時)"},
                                {"SetUpdateDateButton", "日付を設定 (更新日時)"},
                                {"SetUpdateTimeButton", "時刻を設定 (更新日時)"},
                                {"RecognitionDateListView", "日付"},
                                {"RecognitionTimeListView", "時刻"},
                                {"UpdatedNullCheckBox", "作成日時 = 更新日時"},
                                {"PastDateOnlyCheckBox", "過去の日付のみ"},
                                {"SaveButton", "保存"}});
}

TEST_F(LanguageSpokenNamesTest, AccountsDialog)
{
    TGuidInputForm mainForm;
    // The dialog is built from the main form's own account list and scheme, with the form as its
    // parent.
    TAccountListForm dialog(mainForm.EvernoteFinderList, *mainForm.CustomScheme, &mainForm);
    ExpectSpokenNames(&dialog, {{"AccountListView", "アカウント"}, {"AddButton", "追加"}, {"CloseButton", "閉じる"}});
}

TEST_F(LanguageSpokenNamesTest, SetupDialogOnEveryPage)
{
    TSetupForm dialog;
    auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    dialog.show();
    // The same names are checked with each tab page made current in turn, and SCOPED_TRACE reports
    // the page on a failure. Widgets on hidden pages must therefore carry their names too.
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        pages->setCurrentIndex(page);
        ExpectSpokenNames(&dialog, {{"RegExpDateMemo", "日付"},
                                    {"RegExpTimeMemo", "時刻"},
                                    {"_AboutMemo", "バージョン情報"},
                                    {"AlwaysCreatedEqUpdatedCheckBox", "常に 作成日時 = 更新日時"},
                                    {"PastDateOnlyDefaultCheckBox", "「過去の日付のみ」を既定でオンにする"},
                                    {"ProfileLinkLabel", "プロファイル フォルダーを開く"},
                                    {"SaveButton", "保存"}});
    }
}
