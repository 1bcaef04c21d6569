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
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            messages.append(request.Msg);
            return mrOk;
        });
    }
    void TearDown() override
    {
        form.reset();
        SetMessageDlgHook({});
    }

    void OpenWindow()
    {
        form = std::make_unique<TGuidInputForm>();
        form->show();
    }
    bool WaitForLoads() const
    {
        return QTest::qWaitFor([this] { return !form->AccountLoader()->Busy(); }, TestWaitMs);
    }
    QString Usernames() const { return form->findChild<QLineEdit*>(QStringLiteral("UsernameEdit"))->text(); }
    QStringList ListedUserIds() const
    {
        QStringList ids;
        for (const auto& finder : form->EvernoteFinderList->Snapshot())
            ids << TEvernoteOAuthResultAnalysis(finder->RuDuduzuValues().Values(QStringLiteral("Raw")))
                       .Values(QStringLiteral("edam_userId"));
        return ids;
    }

    AccountService service;
    std::unique_ptr<TGuidInputForm> form;
    QStringList messages;
};
} // namespace

TEST_F(AccountLoaderTest, ConnectsStoredAccountsInStoreOrderAndShowsTheirNames)
{
    AccountService::Store(QStringLiteral("202"), service.AddUser(202, "second"));
    AccountService::Store(QStringLiteral("101"), service.AddUser(101, "first"));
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
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AccountLoaderTest, ExpiredOrRefusedAccountsAreListedButNotShown)
{
    AccountService::Store(QStringLiteral("1"), service.AddUser(1, "expired", -1000));
    AccountService::Store(QStringLiteral("2"), QStringLiteral("S=s1:U=2:E=3bb2cc3d800:C=1:P=1"));
    AccountService::Store(QStringLiteral("3"), service.AddUser(3, "valid"));
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(Usernames(), QStringLiteral("valid"));
    const auto finders = form->EvernoteFinderList->Snapshot();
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
    const QString token = service.AddUser(5, "edge");
    AccountService::Store(QStringLiteral("5"), token);
    const TDateTime expiry = TEvernoteTokenAnalysis(token).ExpirationTime();
    SetNowProvider([expiry] { return expiry; });
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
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
        store.write("[2]\nRaw=" + QByteArray(2050, 'a') + "\n[3]\nRaw=not hex\n");
    }
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(Usernames(), QStringLiteral("one, four"));
    EXPECT_EQ(ListedUserIds(), (QStringList{QStringLiteral("1"), QStringLiteral("4"), QString(), QString()}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    SetMessageDlgHook([](const TMessageDlgRequest& request) {
        return request.DlgType == TMsgDlgType::mtConfirmation ? mrYes : mrOk;
    });
    TAccountListForm dialog(form->EvernoteFinderList, *form->CustomScheme);
    dialog.show();
    auto* view = dialog.findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
    ASSERT_EQ(view->topLevelItemCount(), 4);
    for (int row : {2, 3})
        EXPECT_EQ(view->topLevelItem(row)->text(0), QStringLiteral("(expiry of a term)"));
    for (int erased = 0; erased < 2; ++erased) {
        view->setCurrentItem(view->topLevelItem(2));
        dialog.findChild<QPushButton*>(QStringLiteral("ReleaseButton"))->click();
    }
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_EQ(view->topLevelItemCount(), 2);
}

TEST_F(AccountLoaderTest, AnUndecryptableValueGivesAnEmptyUnconnectedAccount)
{
    OpenAccountStore().WriteString(QStringLiteral("9"), QStringLiteral("Raw"), QStringLiteral("00112233"));
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    ASSERT_EQ(form->EvernoteFinderList->Count(), 1);
    const auto finder = form->EvernoteFinderList->Items(0);
    EXPECT_EQ(finder->RuDuduzuValues().Values(QStringLiteral("Raw")), QString());
    EXPECT_FALSE(finder->Enable());
    EXPECT_TRUE(service.Service.Requests().empty());
}

TEST_F(AccountLoaderTest, NoAccountStoreLoadsNothing)
{
    OpenWindow();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(form->EvernoteFinderList->Count(), 0);
    EXPECT_EQ(Usernames(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFile::exists(AccountFilePath()));
}

TEST_F(AccountLoaderTest, OverlappingLoadsEndWithOneConnectionPerAccount)
{
    AccountService::Store(QStringLiteral("1"), service.AddUser(1, "one"));
    AccountService::Store(QStringLiteral("2"), service.AddUser(2, "two"));
    service.Service.SetDelay(std::chrono::milliseconds(50));
    OpenWindow();
    for (int reload = 0; reload < 4; ++reload) {
        QTest::qWait(20 * reload);
        form->AccountLoader()->Start();
    }
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(ListedUserIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    for (const auto& finder : form->EvernoteFinderList->Snapshot())
        EXPECT_TRUE(finder->Enable());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "each load took its hourglass away once";
}

TEST_F(AccountLoaderTest, ClosingTheWindowDuringALoadIsSafe)
{
    for (int id = 1; id <= 3; ++id)
        AccountService::Store(QString::number(id), service.AddUser(id, "user" + std::to_string(id)));
    service.Service.SetDelay(std::chrono::milliseconds(200));
    for (int waitMs : {0, 100, 300}) {
        OpenWindow();
        const std::weak_ptr<TEvernoteFinderList> list = form->EvernoteFinderList;
        QTest::qWait(waitMs);
        form.reset();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Nothing of the window's stays alive behind it.
        EXPECT_TRUE(list.expired());
    }
}
