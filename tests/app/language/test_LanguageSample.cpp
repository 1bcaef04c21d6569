/*
 * Checks that, with the language file present, the program's windows, menus and message texts come
 * out in Japanese and that no designed text is cut off. Each test builds a window.
 * expectTranslatedAndUnclipped shows it and checks every visible label, button, group box, list
 * header and action, comparing widths with size hints. A hook replaces message boxes: it records
 * their texts and answers OK, so tests can assert exactly what the user would have been told.
 */
#include "AccountListFormUnit.h"
#include "AccountListTexts.h"
#include "AccountStore.h"
#include "EnTimestampConst.h"
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "OstrelCustomScheme.h"
#include "RuDuduzuUtils.h"
#include "SetTimestampFormUnit.h"
#include "SetupFormUnit.h"
#include "UnconnectedAccount.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Whether the text holds Japanese rather than the designed English.
bool isTranslated(const QString& text)
{
    // Any code unit at or above U+3000 counts as translated, and kana and kanji lie in that range;
    // ASCII or Latin text returns false, and so does an empty string.
    for (QChar c : text) {
        if (c.unicode() >= 0x3000)
            return true;
    }
    return false;
}

class LanguageSampleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without the language file every window would show English and each check would fail for
        // that reason alone, so the test stops here and names the path.
        ASSERT_TRUE(QFile::exists(LanguageFilePath())) << LanguageFilePath().toStdString();
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            messages.append(request.Msg);
            return mrOk;
        });
    }
    void TearDown() override
    {
        SetMessageDlgHook({});
    }

    // Every designed text of the window is Japanese and has the room it needs.
    static void expectTranslatedAndUnclipped(QWidget& window)
    {
        // Sizes settle only once the window is shown and exposed, so the size checks come after
        // the wait.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_GE(window.width(), window.minimumSizeHint().width());
        EXPECT_GE(window.height(), window.minimumSizeHint().height());
        for (QLabel* label : window.findChildren<QLabel*>()) {
            // Hidden widgets, such as the controls of pages not shown, and empty texts are
            // skipped; they are neither checked for translation nor for size.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_TRUE(isTranslated(label->text())) << label->text().toStdString();
            EXPECT_GE(label->width(), label->minimumSizeHint().width());
        }
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_TRUE(isTranslated(button->text())) << button->text().toStdString();
            // A button must reach its full size hint in width, not just its minimum, so that the
            // whole caption fits.
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_GE(button->height(), button->minimumSizeHint().height());
        }
        for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
            EXPECT_TRUE(isTranslated(group->title()));
            EXPECT_GE(group->width(), group->minimumSizeHint().width());
        }
        for (QTreeWidget* list : window.findChildren<QTreeWidget*>()) {
            for (int column = 0; column < list->columnCount(); ++column) {
                const QString caption = list->headerItem()->text(column);
                SCOPED_TRACE(caption.toStdString());
                EXPECT_TRUE(isTranslated(caption));
                // Each column must be at least as wide as its caption drawn in the header's font;
                // for example, a caption 84 pixels wide needs a section of 84 pixels or more.
                EXPECT_GE(list->header()->sectionSize(column),
                          list->header()->fontMetrics().horizontalAdvance(caption));
            }
        }
        for (QAction* action : window.findChildren<QAction*>()) {
            // Actions have no geometry of their own, so only their texts are checked.
            if (!action->isSeparator() && !action->text().isEmpty()) {
                EXPECT_TRUE(isTranslated(action->text())) << action->text().toStdString();
            }
        }
    }

    QStringList messages;
};
} // namespace

TEST_F(LanguageSampleTest, MainWindow)
{
    TGuidInputForm form;
    expectTranslatedAndUnclipped(form);
    // The caption is the program's own, not a designed text.
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Tempril - ")));
    for (const char* name : {"mn_File", "mn_Edit", "mn_Tools"})
        EXPECT_TRUE(isTranslated(form.findChild<QMenu*>(QLatin1String(name))->title())) << name;
    // With this account listed, the click reads the clipboard link and must answer with exactly
    // one message, in its translated wording.
    form.EvernoteFinderList->Add(std::make_shared<TEvernoteFinder>(
        QStringLiteral("S=s1:U=7b:E=1:C=1:P=1"), QStringLiteral("https://127.0.0.1:9/shard/s1/notestore")));
    QGuiApplication::clipboard()->setText(QStringLiteral("evernote:///view/123/s1/abc-def/"));
    form.findChild<QPushButton*>(QStringLiteral("PasteOpenButton"))->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("ユーザーが一致しません。")});
    // Clearing the clipboard keeps the link from reaching later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(LanguageSampleTest, NoteTimestampWindow)
{
    TSetTimestampForm form(nullptr, QStringLiteral("guid"));
    // The form lives on the stack here, so closing it must not make Qt delete it.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    expectTranslatedAndUnclipped(form);
}

TEST_F(LanguageSampleTest, AccountsDialog)
{
    TGuidInputForm mainForm;
    // The dialog shares the main window's account list and custom scheme, and takes the main
    // window as its parent.
    TAccountListForm dialog(mainForm.EvernoteFinderList, *mainForm.CustomScheme, &mainForm);
    expectTranslatedAndUnclipped(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("アカウント"));
    for (QMenu* menu : dialog.findChildren<QMenu*>()) {
        for (QAction* action : menu->actions())
            EXPECT_TRUE(isTranslated(action->text()));
    }
}

TEST_F(LanguageSampleTest, SetupDialog)
{
    TSetupForm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("設定"));
    auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    // Each page in turn, so that the checks reach the controls of the pages not shown first.
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(isTranslated(pages->tabText(page))) << pages->tabText(page).toStdString();
        // Only the current page's controls are visible, and the check skips hidden ones, so each
        // page is made current before the check.
        pages->setCurrentIndex(page);
        expectTranslatedAndUnclipped(dialog);
        pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    }
    const QString about = dialog.findChild<QPlainTextEdit*>(QStringLiteral("_AboutMemo"))->toPlainText();
    EXPECT_TRUE(about.contains(QStringLiteral("バージョン"))) << about.toStdString();
    // The placeholder must have been replaced by the actual version in the about text.
    EXPECT_FALSE(about.contains(QStringLiteral("$version$")));
}

// A pattern that Setup refuses is named by its box's caption as the user reads it.
TEST_F(LanguageSampleTest, SetupNamesTheBoxOfARefusedPatternByItsCaption)
{
    // A fresh home means no earlier pattern file exists, so the final check shows that this save
    // wrote nothing.
    TestEnvironment::ResetHome();
    TSetupForm dialog;
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("RegExpTimeMemo"))->setPlainText(QStringLiteral("\\d\n("));
    dialog.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
    // Joining with "|" would expose any second message. The box is named by its Japanese caption,
    // while the reason stays as the regular-expression library words it, with CRLF before the
    // closing sentence.
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(),
              "時刻, line 2: not a valid regular expression: missing closing parenthesis at offset 1\r\n"
              "Nothing has been saved.");
    // Refused patterns leave the time pattern file unwritten.
    EXPECT_FALSE(QFile::exists(TimeRegexFilePath()));
}

TEST_F(LanguageSampleTest, MessageTexts)
{
    EXPECT_TRUE(OAuthStartText().startsWith(QStringLiteral("認証用の URL を既定のブラウザーで開きます。\r\n")));
    EXPECT_TRUE(OAuthUrlCopyText().contains(QStringLiteral("\r\n認証が終わるまで")));
    EXPECT_TRUE(OAuthReleaseText().endsWith(QStringLiteral("\r\nhttps://www.evernote.com/AuthorizedServices.action")));
    EXPECT_EQ(AccountStateExpiryOfTermText(), QStringLiteral("(有効期限切れ)"));
    EXPECT_EQ(AccountStateAuthFailedText(), QStringLiteral("(認証失敗)"));
    EXPECT_EQ(AccountStateConnectingText(), QStringLiteral("(接続中)"));
    // Every refusal kind starts with the same translated heading and line break.
    for (const THandBackFault fault : {THandBackFault::UserId, THandBackFault::StoreUrl, THandBackFault::TokenTimes})
        EXPECT_TRUE(HandBackRefusedText(fault).startsWith(QStringLiteral("戻ってきた認証は追加されませんでした:\r\n")))
            << HandBackRefusedText(fault).toStdString();
}

// What Open says of the link user's account that is not connected, the reason of a failure put in its place.
TEST_F(LanguageSampleTest, UnconnectedAccountTexts)
{
    TEvernoteFinder account(QStringLiteral("S=s1:U=7b:E=1:C=1:P=1"), QStringLiteral("https://127.0.0.1:1/shard/s1/n"));
    EXPECT_TRUE(UnconnectedAccountText(account).startsWith(QStringLiteral("保存されているこのノートのユーザーの認証")));
    account.RuDuduzuValues().SetValue(QStringLiteral("Raw"), QStringLiteral("oauth_token=S=s1:U=7b:E=1:C=1:P=1"));
    EXPECT_TRUE(UnconnectedAccountText(account).startsWith(QStringLiteral("このノートのユーザーの認証は有効期限")));
    // While the account is connecting, the text says that it is still connecting.
    account.BeginConnecting();
    EXPECT_TRUE(
        UnconnectedAccountText(account).startsWith(QStringLiteral("このノートのユーザーのアカウントはまだ接続中")));
    // A failed connection leaves a LastError, and the text then quotes it as its second line,
    // between the translated heading and the translated advice.
    ASSERT_FALSE(account.AuthToken());
    const QStringList lines = UnconnectedAccountText(account).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("このノートのユーザーのアカウントは接続できませんでした:"));
    EXPECT_EQ(lines.at(1), account.LastError());
    // Only the last line is Japanese text of the program's own; the middle line is the failure's
    // own wording, taken as it is.
    EXPECT_TRUE(isTranslated(lines.at(2)));
}
