/*
 * Drives the main window's account loading from start to end against a fake account service. Each
 * test fills the account store, either through AccountService::Store or by writing its sections
 * directly, then opens a TGuidInputForm and waits until its AccountLoader is no longer busy. It
 * then checks the user-name field, the finder list, the account-list dialog and the override
 * cursor. The fixture answers every message dialog with OK and records its text, so a test can
 * require that none appeared. Timing is controlled through the fake service's delay, its
 * Hold/Release pair and a replaceable clock.
 */
#include "AccountListFormUnit.h"
#include "AccountLoader.h"
#include "AccountTestSupport.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "QtMessageCheck.h"
#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
class AccountLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        // The hook never blocks: it returns mrOk at once and keeps each message text for the final
        // isEmpty checks.
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            messages.append(request.Msg);
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The window is destroyed while the hook is still set, so a message raised during closing
        // lands in messages instead of opening a real dialog.
        form.reset();
        SetMessageDlgHook({});
    }

    // Loading is expected to begin only after the window has shown, as the first test's cursor
    // checks require.
    void OpenWindow()
    {
        form = std::make_unique<TGuidInputForm>();
        form->show();
    }
    bool WaitForLoads() const
    {
        // qWaitFor keeps the event loop running until the loader reports idle or TestWaitMs
        // passes, and returns false on timeout; callers wrap it in ASSERT_TRUE so later checks
        // never run against a half-finished load.
        return QTest::qWaitFor([this] { return !form->AccountLoader()->Busy(); }, TestWaitMs);
    }
    QString Usernames() const { return form->findChild<QLineEdit*>(QStringLiteral("UsernameEdit"))->text(); }
    // Walks the finder list's snapshot in list order, parses each finder's stored Raw value and
    // collects its edam_userId. An account whose Raw is empty yields an empty string, which the
    // damaged-value test relies on.
    QStringList ListedUserIds() const
    {
        QStringList ids;
        for (const auto& finder : form->EvernoteFinderList->Snapshot())
            ids << TEvernoteOAuthResultAnalysis(finder->RuDuduzuValues().Values(QStringLiteral("Raw")))
                       .Values(QStringLiteral("edam_userId"));
        return ids;
    }

    // AddUser registers a user with the fake service and returns its token. Requests() records
    // every request the service received, which lets tests prove a token was never sent.
    AccountService service;
    std::unique_ptr<TGuidInputForm> form;
    QStringList messages;
};
} // namespace

TEST_F(AccountLoaderTest, ConnectsStoredAccountsInStoreOrderAndShowsTheirNames)
{
    // Account 202 is stored before 101, so the expected order "second, first" shows that accounts
    // are taken in store order, not sorted by id.
    AccountService::Store(QStringLiteral("202"), service.AddUser(202, "second"));
    AccountService::Store(QStringLiteral("101"), service.AddUser(101, "first"));
    // A 100 ms reply delay keeps the load running long enough to observe both the hourglass and
    // Busy() before it ends.
    service.Service.SetDelay(std::chrono::milliseconds(100));
    OpenWindow();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass waits until the window has shown";
    EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() != nullptr; }, TestWaitMs))
        << "the hourglass shows while the load runs";
    EXPECT_TRUE(form->AccountLoader()->Busy());
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(Usernames(), QStringLiteral("second, first"));
    EXPECT_EQ(ListedUserIds(), (QStringList{QStringLiteral("202"), QStringLiteral("101")}));
    for (const auto& finder : form->EvernoteFinderList->Snapshot())
        EXPECT_TRUE(finder->Enable());
    // Once every connection has ended, the cursor must be restored to none.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AccountLoaderTest, ExpiredOrRefusedAccountsAreListedButNotShown)
{
    AccountService::Store(QStringLiteral("1"), service.AddUser(1, "expired", -1000));
    // A well-formed token that was never registered with the fake service, so its connection is
    // refused.
    AccountService::Store(QStringLiteral("2"), QStringLiteral("S=s1:U=2:E=3bb2cc3d800:C=1:P=1"));
    AccountService::Store(QStringLiteral("3"), service.AddUser(3, "valid"));
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(Usernames(), QStringLiteral("valid"));
    const auto finders = form->EvernoteFinderList->Snapshot();
    // All three accounts stay in the list; only their Enable state tells the connected one apart.
    ASSERT_EQ(finders.size(), 3);
    EXPECT_FALSE(finders.at(0)->Enable());
    EXPECT_FALSE(finders.at(1)->Enable()) << "the service does not know the token";
    EXPECT_TRUE(finders.at(2)->Enable());
    // The expired token is never offered to the service.
    for (const FakeHttpRequest& request : service.Service.Requests())
        EXPECT_EQ(request.Body.find(finders.at(0)->IFToken().toStdString()), std::string::npos);
}

TEST_F(AccountLoaderTest, ATokenExpiringNowIsNotConnected)
{
    // Boundary case: the clock is pinned to exactly the token's expiration time. An expiry equal
    // to now counts as expired, so the account is listed but not connected.
    const QString token = service.AddUser(5, "edge");
    AccountService::Store(QStringLiteral("5"), token);
    const TDateTime expiry = TEvernoteTokenAnalysis(token).ExpirationTime();
    SetNowProvider([expiry] { return expiry; });
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    // The clock is restored as soon as the load has ended, so later tests see real time again.
    SetNowProvider({});
    EXPECT_EQ(Usernames(), QString());
    ASSERT_EQ(form->EvernoteFinderList->Count(), 1);
    EXPECT_FALSE(form->EvernoteFinderList->Items(0)->Enable());
}

// A value cut short by the store's read-back limit, or not hexadecimal, is an account that decrypts to
// nothing: listed as expired, erasable, and the accounts after it still load.
TEST_F(AccountLoaderTest, DamagedValuesLoadAsEmptyAccountsThatCanBeErased)
{
    AccountService::Store(QStringLiteral("1"), service.AddUser(1, "one"));
    AccountService::Store(QStringLiteral("4"), service.AddUser(4, "four"));
    {
        QFile store(AccountFilePath());
        ASSERT_TRUE(store.open(QIODevice::Append));
        // Section 2 holds 2050 hex digits, more than the store reads back, and section 3 holds a
        // value that is not hex. Both are appended after the valid sections 1 and 4.
        store.write("[2]\nRaw=" + QByteArray(2050, 'a') + "\n[3]\nRaw=not hex\n");
    }
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(Usernames(), QStringLiteral("one, four"));
    // Sections load in file order 1, 4, 2, 3; the two damaged accounts have no user id.
    EXPECT_EQ(ListedUserIds(), (QStringList{QStringLiteral("1"), QStringLiteral("4"), QString(), QString()}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    // From here on, confirmations are answered Yes so the erase button's question is accepted;
    // every other dialog type still gets OK.
    SetMessageDlgHook([](const TMessageDlgRequest& request) {
        return request.DlgType == TMsgDlgType::mtConfirmation ? mrYes : mrOk;
    });
    TAccountListForm dialog(form->EvernoteFinderList, *form->CustomScheme);
    dialog.show();
    auto* view = dialog.findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
    ASSERT_EQ(view->topLevelItemCount(), 4);
    for (int row : {2, 3})
        EXPECT_EQ(view->topLevelItem(row)->text(0), QStringLiteral("(expiry of a term)"));
    // Row 2 is erased twice. After the first erase, the former row 3 moves up to index 2, so the
    // second click removes the other damaged account.
    for (int erased = 0; erased < 2; ++erased) {
        view->setCurrentItem(view->topLevelItem(2));
        dialog.findChild<QPushButton*>(QStringLiteral("ReleaseButton"))->click();
    }
    // Only the two valid sections are left in the store file, and the view shrinks to match.
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_EQ(view->topLevelItemCount(), 2);
}

// Without libcrypto, or with a damaged value, the stored authorization cannot be read: the row still shows what
// the store holds in the clear, the user id (the section's name) and the times, and no date that is not there.
TEST_F(AccountLoaderTest, AnUnreadableAccountIsListedWithWhatTheStoreHoldsInTheClear)
{
    // A fixed clock in 2024 decides how dates are shown: the 2024 creation time appears without
    // its year ("3/07 09:05") and the 2025 expiry with it.
    SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 14, 30, 0, 0); });
    const auto unixMs = [](TDateTime local) { return LocalDateTimeToUnix(local) * 1000; };
    // Storing a real token first writes the account's clear fields, including its times; the next
    // line then replaces only its Raw value with bytes that do not decrypt.
    AccountService::Store(QStringLiteral("9"),
                          QString::fromStdString(FakeData::Token(9, unixMs(EncodeDateTime(2024, 3, 7, 9, 5, 0, 0)),
                                                                 unixMs(EncodeDateTime(2025, 1, 2, 8, 0, 0, 0)))));
    TIniFile store = OpenAccountStore();
    store.WriteString(QStringLiteral("9"), QStringLiteral("Raw"), QStringLiteral("00112233"));
    // Section 10 has only an undecryptable Raw and an unparsable Create, so its time columns must
    // stay empty rather than show an invented date.
    store.WriteString(QStringLiteral("10"), QStringLiteral("Raw"), QStringLiteral("00112233"));
    store.WriteString(QStringLiteral("10"), QStringLiteral("Create"), QStringLiteral("not a date"));
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    TAccountListForm dialog(form->EvernoteFinderList, *form->CustomScheme);
    dialog.show();
    auto* view = dialog.findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
    ASSERT_EQ(view->topLevelItemCount(), 2);
    const auto row = [view](int index) {
        QStringList texts;
        for (int column = 0; column < view->columnCount(); ++column)
            texts << view->topLevelItem(index)->text(column);
        return texts;
    };
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("(expiry of a term)"), QStringLiteral("9"),
                                   QStringLiteral("3/07 09:05"), QStringLiteral("2025/01/02 08:00")}));
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("(expiry of a term)"), QStringLiteral("10"), QString(), QString()}));
    SetNowProvider({});
}

TEST_F(AccountLoaderTest, AnUndecryptableValueGivesAnEmptyUnconnectedAccount)
{
    OpenAccountStore().WriteString(QStringLiteral("9"), QStringLiteral("Raw"), QStringLiteral("00112233"));
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    ASSERT_EQ(form->EvernoteFinderList->Count(), 1);
    const auto finder = form->EvernoteFinderList->Items(0);
    // A value that does not decrypt yields an empty Raw, and with no token nothing is sent to the
    // service.
    EXPECT_EQ(finder->RuDuduzuValues().Values(QStringLiteral("Raw")), QString());
    EXPECT_FALSE(finder->Enable());
    EXPECT_TRUE(service.Service.Requests().empty());
}

// Accounts opened while the accounts are still connecting: a row says that its account is connecting until the
// connection has ended, then shows how it ended; an account loaded meanwhile is added, and the row the user is
// on stays selected.
TEST_F(AccountLoaderTest, AccountsOpenedWhileConnectingFollowEachConnectionToItsEnd)
{
    AccountService::Store(QStringLiteral("7"), service.AddUser(7, "slow"));
    // A token the service does not know: its connection fails.
    const std::int64_t now = AccountService::NowMs();
    AccountService::Store(QStringLiteral("8"), QString::fromStdString(FakeData::Token(8, now, now + 3600 * 1000)));
    // Hold keeps the fake service from answering, so the first account stays connecting while the
    // dialog is open.
    service.Service.Hold();
    OpenWindow();
    // Waiting for the first request ensures the load is running before the dialog opens.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !service.Service.Requests().empty(); }, 30000));
    const auto rows = [](const QTreeWidget* view) {
        QStringList texts;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            texts << view->topLevelItem(i)->text(0) + QLatin1Char('|') + view->topLevelItem(i)->text(1);
        return texts;
    };
    const QStringList ended{QStringLiteral("slow|7"), QStringLiteral("(auth failed)|8")};
    QStringList atOpen;
    QStringList atEnd;
    QStringList selectedAtEnd;
    bool eraseEnabledAtEnd = false;
    // mn_SetupAccountsClick runs the dialog in its own event loop and returns only when the dialog
    // closes. A zero-delay timer queued beforehand is therefore the way to act while the dialog is
    // open.
    QTimer::singleShot(0, form.get(), [&] {
        auto* dialog = form->findChild<TAccountListForm*>();
        ASSERT_TRUE(dialog);
        auto* view = dialog->findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
        // At opening, only account 7 has been loaded, and it is still connecting; account 8 should
        // join later.
        atOpen = rows(view);
        // Row 0 is selected before the replies arrive, to check that the selection survives the
        // rows updating and a row being added.
        view->setCurrentItem(view->topLevelItem(0));
        service.Service.Release();
        // The wait's outcome is what atEnd holds.
        (void)QTest::qWaitFor([&] { return rows(view) == ended; }, 30000);
        atEnd = rows(view);
        for (const QTreeWidgetItem* item : view->selectedItems())
            selectedAtEnd << item->text(1);
        eraseEnabledAtEnd = dialog->findChild<QPushButton*>(QStringLiteral("ReleaseButton"))->isEnabled();
        // Rejecting the dialog ends its event loop, so the call on the next line but one returns.
        dialog->reject();
    });
    form->mn_SetupAccountsClick();
    EXPECT_EQ(atOpen, QStringList{QStringLiteral("(connecting)|7")});
    EXPECT_EQ(atEnd, ended);
    EXPECT_EQ(selectedAtEnd, QStringList{QStringLiteral("7")});
    EXPECT_TRUE(eraseEnabledAtEnd);
    ASSERT_TRUE(WaitForLoads());
    // Account 8's connection failed, so only account 7's name reaches the user field.
    EXPECT_EQ(Usernames(), QStringLiteral("slow"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AccountLoaderTest, NoAccountStoreLoadsNothing)
{
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(form->EvernoteFinderList->Count(), 0);
    EXPECT_EQ(Usernames(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Loading with no store must not create the account file.
    EXPECT_FALSE(QFile::exists(AccountFilePath()));
}

TEST_F(AccountLoaderTest, OverlappingLoadsEndWithOneConnectionPerAccount)
{
    AccountService::Store(QStringLiteral("1"), service.AddUser(1, "one"));
    AccountService::Store(QStringLiteral("2"), service.AddUser(2, "two"));
    service.Service.SetDelay(std::chrono::milliseconds(50));
    OpenWindow();
    // Starts follow after cumulative waits of 0, 20, 60 and 120 ms, while each reply takes 50 ms,
    // so restarts land both during and between replies.
    for (int reload = 0; reload < 4; ++reload) {
        QTest::qWait(20 * reload);
        form->AccountLoader()->Start();
    }
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(ListedUserIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    for (const auto& finder : form->EvernoteFinderList->Snapshot())
        EXPECT_TRUE(finder->Enable());
    // Every restart must undo its own hourglass; an extra override would leave the cursor set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "each load took its hourglass away once";
}

TEST_F(AccountLoaderTest, ClosingTheWindowDuringALoadIsSafe)
{
    for (int id = 1; id <= 3; ++id)
        AccountService::Store(QString::number(id), service.AddUser(id, "user" + std::to_string(id)));
    service.Service.SetDelay(std::chrono::milliseconds(200));
    // With 200 ms per reply, the window is closed before any reply, during the first, and after
    // the first.
    for (int waitMs : {0, 100, 300}) {
        OpenWindow();
        // The weak pointer owns nothing itself; if it has expired after the reset, nothing still
        // holds the window's finder list.
        const std::weak_ptr<TEvernoteFinderList> list = form->EvernoteFinderList;
        QTest::qWait(waitMs);
        form.reset();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Nothing of the window's stays alive behind it.
        EXPECT_TRUE(list.expired());
    }
}
