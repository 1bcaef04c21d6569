/*
 * Tests that the failures of the desktop opener reach the user as error boxes. A fake opener
 * stands in for xdg-open and ends with a given exit status. The fixture hook records every box and
 * answers each one OK. Adding an account sends the relay address to the opener, and opening the
 * profile link sends the profile folder. Each failure is checked by its text, its type and its
 * buttons, and the first test also checks a failure that comes after the dialog is gone.
 */
#include "AccountListFormUnit.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "FakeOpener.h"
#include "MessageDlgCenter.h"
#include "OstrelCustomScheme.h"
#include "QtMessageCheck.h"
#include "SetupFormUnit.h"
#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The address that Add opens; the opener must get it as its only argument, and the failure text
// quotes it.
const QString RelayUrl = QStringLiteral("https://relay.tempril.test/start");

// The desktop's opener of these tests fails; the boxes are recorded, and every question is answered OK.
class OpenFailureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        TOstrelCustomScheme::ResetPlatform();
        // Answering OK lets the notice before the browser pass, so the click goes on to the opener
        // instead of waiting for the user.
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            FBoxes.append(request);
            return mrOk;
        });
    }
    // The hook's lambda captures this, so it is cleared here; boxes shown after the fixture is
    // gone would otherwise be appended to a destroyed list.
    void TearDown() override { SetMessageDlgHook({}); }

    // The message texts, in the order the boxes were asked for.
    QStringList Texts() const
    {
        QStringList texts;
        for (const TMessageDlgRequest& box : FBoxes)
            texts << box.Msg;
        return texts;
    }

    QList<TMessageDlgRequest> FBoxes;
};
} // namespace

// The opener runs on while the browser it started does: Add returns at once, and the failure is shown when the
// opener ends, also when the dialog has been closed by then.
TEST_F(OpenFailureTest, AnAuthorizationAddressTheBrowserCouldNotOpenIsShownWithWhy)
{
    // Exit status 3 is expected to read "a program it needs was not found"; the second argument
    // keeps the opener running until Release.
    TFakeOpener opener(3, true);
    const TOstrelCustomScheme scheme(QStringLiteral("Tempril"), RelayUrl);
    auto dialog = std::make_unique<TAccountListForm>(std::make_shared<TEvernoteFinderList>(), scheme);
    dialog->show();
    dialog->findChild<QToolButton*>(QStringLiteral("AddButton"))->click();
    ASSERT_EQ(FBoxes.size(), 1) << "the notice before the browser";
    ASSERT_TRUE(WaitUntil([&] { return opener.Ran(); }));
    EXPECT_EQ(opener.Arguments(), QStringList{RelayUrl});
    // Lets queued events run, so a failure box shown too early would be recorded before the count
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(FBoxes.size(), 1) << "nothing is known against the opening yet";

    // Destroying the dialog before the opener ends proves that the box does not need the dialog.
    dialog.reset();
    opener.Release();
    ASSERT_TRUE(WaitUntil([&] { return FBoxes.size() == 2; }));
    EXPECT_EQ(FBoxes.at(1).Msg.toStdString(),
              "The authentication URL could not be opened in your default browser:\r\n" + RelayUrl.toStdString() +
                  "\r\nxdg-open ended with exit status 3: a program it needs was not found.\r\n"
                  "Add, Copy URL puts it on the clipboard for a browser of your choice.");
    EXPECT_EQ(FBoxes.at(1).DlgType, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.at(1).Buttons, mbOK);
}

TEST_F(OpenFailureTest, AProfileFolderTheDesktopCouldNotOpenIsShownWithWhy)
{
    // Status 4 gives the general text "the opening failed".
    TFakeOpener opener(4);
    TSetupForm dialog;
    // Emits the label's link signal as a click on its link would.
    emit dialog.findChild<QLabel*>(QStringLiteral("ProfileLinkLabel"))->linkActivated(QStringLiteral("#"));
    ASSERT_TRUE(WaitUntil([&] { return !FBoxes.isEmpty(); }));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("The profile folder could not be opened:\r\n") + ProfileFolder() +
                                   QStringLiteral("\r\nxdg-open ended with exit status 4: the opening failed.")});
    EXPECT_EQ(FBoxes.at(0).DlgType, TMsgDlgType::mtError);
    EXPECT_EQ(opener.Arguments(), QStringList{ProfileFolder()});
}

TEST_F(OpenFailureTest, AnOpenerThatCannotBeFoundIsShownToo)
{
    // With PATH pointing nowhere, xdg-open cannot be started at all.
    const TScopedEnv noPath("PATH", "/nonexistent");
    // The toolkit's own way is tried then; the test's display has none.
    const TExpectQtWarning unsupported(QStringLiteral("does not support QPlatformServices::openUrl()"));
    const TOstrelCustomScheme scheme(QStringLiteral("Tempril"), RelayUrl);
    TAccountListForm dialog(std::make_shared<TEvernoteFinderList>(), scheme);
    dialog.findChild<QToolButton*>(QStringLiteral("AddButton"))->click();
    // Checked straight after the click, without waiting: when the opener cannot start, the failure
    // is reported during the click, after the notice.
    ASSERT_EQ(FBoxes.size(), 2);
    EXPECT_TRUE(FBoxes.at(1).Msg.contains(QStringLiteral("\r\nno program to open it was found (xdg-open is missing).")))
        << FBoxes.at(1).Msg.toStdString();
}
