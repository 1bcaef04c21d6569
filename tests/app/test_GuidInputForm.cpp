/*
 * Exercises the main window's link input. The tests cover its designed layout, enabling Open once
 * the text is a complete in-app link, paste-and-open from the clipboard, reporting of an unmatched
 * user, and how Ctrl+V and Enter are routed. The fixture records dialog texts instead of showing
 * them, shows and activates the window so that key events reach it, and looks up the link field
 * and both buttons by object name.
 */
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "RuDuduzuUtils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
const QString InAppLink = QStringLiteral("evernote:///view/123/s1/abc-def/");

class GuidInputFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            messages.append(request.Msg);
            return mrOk;
        });
        form = std::make_unique<TGuidInputForm>();
        form->show();
        // Keyboard clicks and shortcuts reach only the active window, so the setup waits until it
        // is active.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        guidEdit = form->findChild<QLineEdit*>(QStringLiteral("GuidEdit"));
        openButton = form->findChild<QPushButton*>(QStringLiteral("OpenButton"));
        pasteOpenButton = form->findChild<QPushButton*>(QStringLiteral("PasteOpenButton"));
        ASSERT_TRUE(guidEdit && openButton && pasteOpenButton);
    }

    void TearDown() override
    {
        form.reset();
        SetMessageDlgHook({});
        // The clipboard is cleared so that one test's text does not carry into the next.
        QGuiApplication::clipboard()->clear();
    }

    // An account connection that is not connected: its user id reads 0.
    void addUnconnectedAccount()
    {
        form->EvernoteFinderList->Add(std::make_shared<TEvernoteFinder>(
            QStringLiteral("S=s1:U=7b:E=1:C=1:P=1"), QStringLiteral("https://127.0.0.1:9/shard/s1/notestore")));
    }

    std::unique_ptr<TGuidInputForm> form;
    QLineEdit* guidEdit = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* pasteOpenButton = nullptr;
    QStringList messages;
};
} // namespace

TEST_F(GuidInputFormTest, DesignedWindow)
{
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Tempril - ")));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("(x64)")));
    EXPECT_FALSE(openButton->isEnabled());
    EXPECT_TRUE(pasteOpenButton->hasFocus());
    // Equal minimum and maximum heights fix the window's height; only its width can change.
    EXPECT_EQ(form->minimumHeight(), form->maximumHeight());
    EXPECT_EQ(form->minimumWidth(), 400);
    auto* userEdit = form->findChild<QLineEdit*>(QStringLiteral("UsernameEdit"));
    ASSERT_TRUE(userEdit);
    EXPECT_TRUE(userEdit->isReadOnly());
    // The user field is read-only and skipped by Tab.
    EXPECT_EQ(userEdit->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("mn_Setup"))->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("mn_SetupAccounts"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_F11));
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("mn_Paste"))->shortcut(), QKeySequence(QKeySequence::Paste));
}

TEST_F(GuidInputFormTest, TypingALinkEnablesOpen)
{
    guidEdit->setFocus();
    // A link without its trailing "/" does not yet enable Open; typing the slash completes it.
    QTest::keyClicks(guidEdit, QStringLiteral("evernote:///view/1/s1/abc"));
    EXPECT_FALSE(openButton->isEnabled());
    QTest::keyClicks(guidEdit, QStringLiteral("/"));
    EXPECT_TRUE(openButton->isEnabled());
    guidEdit->setText(QStringLiteral("not a link"));
    EXPECT_FALSE(openButton->isEnabled());
}

TEST_F(GuidInputFormTest, BadClipboardTextLeavesTheWindowWorking)
{
    // Empty, blank, multi-line, 1,048,576 characters long, a lone low surrogate in front of a
    // valid link, and control characters. None of them may enable Open or show a message.
    const QString texts[] = {QString(),
                             QStringLiteral("   "),
                             QStringLiteral("a\nb\nc"),
                             QString(1 << 20, QLatin1Char('x')),
                             QString(QChar(0xDC00)) + InAppLink,
                             QStringLiteral("\x01\x02\x1b")};
    addUnconnectedAccount();
    for (const QString& text : texts) {
        QGuiApplication::clipboard()->setText(text);
        pasteOpenButton->click();
        EXPECT_FALSE(openButton->isEnabled());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GuidInputFormTest, PasteAndOpenTakesTheClipboardAndReportsAnUnmatchedUser)
{
    QGuiApplication::clipboard()->setText(InAppLink);
    pasteOpenButton->click();
    EXPECT_EQ(guidEdit->text(), InAppLink);
    EXPECT_TRUE(openButton->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << "no accounts: nothing is shown";

    addUnconnectedAccount();
    pasteOpenButton->click();
    // With no accounts the link opens silently; with one account, whose user id reads 0, the same
    // link reports that the user does not match.
    EXPECT_EQ(messages, QStringList{QStringLiteral("User does not match.")});
}

TEST_F(GuidInputFormTest, UserIdNotAboveZeroShowsNothing)
{
    addUnconnectedAccount();
    // Both 0 and 2147483648, one past the largest 32-bit signed value, enable Open but show
    // nothing. "0042" counts as an id above zero and does reach the mismatch message.
    for (const char* link : {"evernote:///view/0/s1/abc/", "evernote:///view/2147483648/s1/abc/"}) {
        guidEdit->setText(QLatin1String(link));
        ASSERT_TRUE(openButton->isEnabled());
        openButton->click();
    }
    EXPECT_TRUE(messages.isEmpty());
    guidEdit->setText(QStringLiteral("evernote:///view/0042/s1/abc/"));
    openButton->click();
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(GuidInputFormTest, CtrlVPastesIntoTheFocusedFieldOnly)
{
    addUnconnectedAccount();
    QGuiApplication::clipboard()->setText(QStringLiteral("123/"));
    guidEdit->setFocus();
    QTest::keyClicks(guidEdit, QStringLiteral("evernote:///view/"));
    // With focus in the link field, Ctrl+V only inserts the clipboard text at the cursor; nothing
    // is opened, so no message appears.
    QTest::keySequence(form.get(), QKeySequence::Paste);
    EXPECT_EQ(guidEdit->text(), QStringLiteral("evernote:///view/123/"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GuidInputFormTest, CtrlVElsewherePerformsPasteAndOpen)
{
    addUnconnectedAccount();
    QGuiApplication::clipboard()->setText(InAppLink);
    pasteOpenButton->setFocus();
    // With focus anywhere else, the same key does paste-and-open, which replaces the field and
    // reports the mismatch.
    QTest::keySequence(form.get(), QKeySequence::Paste);
    EXPECT_EQ(guidEdit->text(), InAppLink);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(GuidInputFormTest, EnterInTheLinkFieldPerformsPasteAndOpen)
{
    QGuiApplication::clipboard()->setText(InAppLink);
    guidEdit->setFocus();
    QTest::keyClicks(guidEdit, QStringLiteral("typed"));
    // Return replaces the typed text with the clipboard's link instead of opening what was typed.
    QTest::keyClick(guidEdit, Qt::Key_Return);
    EXPECT_EQ(guidEdit->text(), InAppLink);
}
