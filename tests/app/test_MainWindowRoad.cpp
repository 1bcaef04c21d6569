#include "AccountListFormUnit.h"
#include "AccountLoader.h"
#include "AccountStore.h"
#include "EnTimestampConst.h"
#include "GuidInputFormUnit.h"
#include "RuDuduzuUtils.h"
#include "TimestampWindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace
{
// The first road end to end: a link pasted into the main window finds its connected account and opens the
// note's timestamp window, or brings an open one to the front.
class MainWindowRoad : public TimestampWindowTest
{
protected:
    void SetUp() override
    {
        TimestampWindowTest::SetUp();
        FForm = std::make_unique<TGuidInputForm>();
        FForm->EvernoteFinderList->Add(FFinder);
    }

    void TearDown() override
    {
        FForm.reset();
        TimestampWindowTest::TearDown();
    }

    QString Link(const std::string& guid) const
    {
        return QStringLiteral("https://www.evernote.com/shard/s1/nl/%1/%2/")
            .arg(FSeeded.UserId)
            .arg(QString::fromStdString(guid));
    }

    void PasteAndOpen(const QString& link)
    {
        QGuiApplication::clipboard()->setText(link);
        FForm->PasteOpenButtonClick();
        ProcessDeletes();
    }

    static QList<TSetTimestampForm*> OpenWindows()
    {
        QList<TSetTimestampForm*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TSetTimestampForm*>(widget); window && window->isVisible()) {
                windows.append(window);
            }
        }
        return windows;
    }

    // The seeded user's account stored with the token (as an authorization would store it), and a main window
    // that loads it.
    void StartWithStoredAccount(const std::string& token)
    {
        FForm.reset();
        const QString userId = QString::number(FSeeded.UserId);
        EraseStoredAccount(userId);
        StoreAccount(userId, TEvernoteOAuthResultAnalysis(
                                 QStringLiteral("oauth_token=%1&edam_noteStoreUrl=http://%2/shard/s1/"
                                                "notestore&edam_userId=%3&edam_shard=s1")
                                     .arg(QString::fromStdString(token), QLatin1String(FakeTls::ServiceHost), userId)));
        FForm = std::make_unique<TGuidInputForm>();
    }

    bool WaitForLoads() const
    {
        return QTest::qWaitFor([this] { return !FForm->AccountLoader()->Busy(); }, 30000);
    }

    // Opens Accounts from the menu and closes it again at once.
    void OpenAndCloseAccounts()
    {
        QTimer::singleShot(0, FForm.get(), [this] {
            if (auto* dialog = FForm->findChild<TAccountListForm*>())
                dialog->reject();
        });
        FForm->mn_SetupAccountsClick();
    }

    // The one box shown since the last call, as "<kind>:<text>".
    QString TakeBox()
    {
        QStringList boxes;
        for (const TMessageDlgRequest& request : FMessages)
            boxes << QString::number(static_cast<int>(request.DlgType)) + QLatin1Char(':') + request.Msg;
        FMessages.clear();
        return boxes.join(QLatin1Char('|'));
    }

    static QString Box(TMsgDlgType type, const QString& text)
    {
        return QString::number(static_cast<int>(type)) + QLatin1Char(':') + text;
    }

    std::unique_ptr<TGuidInputForm> FForm;
};
} // namespace

TEST_F(MainWindowRoad, PastedLinkOpensTheNoteOnceAndAnotherLetterCaseOpensASecondWindow)
{
    PasteAndOpen(Link(FSeeded.NoteGuid));
    const QList<TSetTimestampForm*> first = OpenWindows();
    ASSERT_EQ(first.size(), 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
    FWindows.append(first.front());
    EXPECT_EQ(first.front()->NoteGuid(), QString::fromStdString(FSeeded.NoteGuid));
    EXPECT_EQ(first.front()->EvernoteFinder(), FFinder.get());

    PasteAndOpen(Link(FSeeded.NoteGuid));
    EXPECT_EQ(OpenWindows(), first);

    // The service does not know the upper-case GUID: a second window opens, reports, and closes again.
    PasteAndOpen(Link(QString::fromStdString(FSeeded.NoteGuid).toUpper().toStdString()));
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Could not load notes.")});
    EXPECT_EQ(OpenWindows(), first);
}

// The network down at the start and up again: Paste & Open of the stored user's link says that the account's
// connection failed, why, and how to connect it again; closing Accounts connects it, and the link then opens the
// note. A link of a user who has no stored account still gets "User does not match.".
TEST_F(MainWindowRoad, AStoredUsersAccountThatFailedToConnectSaysWhyAndConnectsAgain)
{
    FService.SetFailure(FakeFailure::Http500);
    StartWithStoredAccount(FSeeded.Token);
    ASSERT_TRUE(WaitForLoads());
    PasteAndOpen(Link(FSeeded.NoteGuid));
    EXPECT_EQ(TakeBox(),
              Box(TMsgDlgType::mtError, QStringLiteral("The account of this note's user could not connect:\r\n"
                                                       "HTTP status 500\r\n"
                                                       "To connect it again, open Tools, Accounts... and "
                                                       "close it.")));
    PasteAndOpen(
        QStringLiteral("https://www.evernote.com/shard/s1/nl/999/%1/").arg(QString::fromStdString(FSeeded.NoteGuid)));
    EXPECT_EQ(TakeBox(), Box(TMsgDlgType::mtInformation, QStringLiteral("User does not match.")));
    EXPECT_TRUE(OpenWindows().isEmpty());

    FService.SetFailure(FakeFailure::None);
    OpenAndCloseAccounts();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(FForm->findChild<QLineEdit*>(QStringLiteral("UsernameEdit"))->text(), QStringLiteral("fakeuser"));
    PasteAndOpen(Link(FSeeded.NoteGuid));
    const QList<TSetTimestampForm*> opened = OpenWindows();
    for (TSetTimestampForm* window : opened)
        FWindows.append(window);
    ASSERT_EQ(opened.size(), 1) << TakeBox().toStdString();
    EXPECT_EQ(opened.front()->EvernoteFinder(), FForm->EvernoteFinderList->Items(0).get());
    EXPECT_EQ(TakeBox(), QString());
}

// A stored account that is connecting, has expired or cannot be read: the box says which, not that the user does
// not match.
TEST_F(MainWindowRoad, AStoredUsersAccountThatIsNotConnectedSaysWhy)
{
    const QString again = QStringLiteral("Authorize the account again with Add in Tools, Accounts....");
    StartWithStoredAccount(FSeeded.ExpiredToken);
    ASSERT_TRUE(WaitForLoads());
    PasteAndOpen(Link(FSeeded.NoteGuid));
    EXPECT_EQ(TakeBox(), Box(TMsgDlgType::mtError,
                             QStringLiteral("The authorization of this note's user has expired.\r\n") + again));

    FForm.reset();
    OpenAccountStore().WriteString(QString::number(FSeeded.UserId), QStringLiteral("Raw"), QStringLiteral("00112233"));
    FForm = std::make_unique<TGuidInputForm>();
    ASSERT_TRUE(WaitForLoads());
    PasteAndOpen(Link(FSeeded.NoteGuid));
    EXPECT_EQ(TakeBox(),
              Box(TMsgDlgType::mtError,
                  QStringLiteral("The stored authorization of this note's user cannot be read.\r\n") + again));

    FService.Hold();
    const std::size_t before = FService.Requests().size();
    StartWithStoredAccount(FSeeded.Token);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FService.Requests().size() > before; }, 30000));
    PasteAndOpen(Link(FSeeded.NoteGuid));
    EXPECT_EQ(TakeBox(), Box(TMsgDlgType::mtInformation,
                             QStringLiteral("The account of this note's user is still connecting.\r\n"
                                            "Open the note again when the user's name shows in the main window.")));
    FService.Release();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_TRUE(OpenWindows().isEmpty());
}
