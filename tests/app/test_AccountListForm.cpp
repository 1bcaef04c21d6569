/*
 * Drives the accounts dialog as a user would, with message boxes, the browser launch and, in some
 * tests, the clock replaced by hooks, and checks what the dialog does with authorizations handed
 * back to it. A hand-back is a list of lines passed to TemprilExecuteMacro, either directly or
 * posted from another thread. Only the first line is read, and a hand-back is taken only after the
 * user has started an authorization with Add. An accepted one is connected through the fake
 * AccountService, written encrypted to the account store and listed. A refused one leaves the list
 * and the store untouched and explains itself in an error box. The fixture records every question
 * and every opened address, and answers each question with answer.
 */
#include "AccountListFormUnit.h"
#include "AccountLoader.h"
#include "AccountTestSupport.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "Ostrel64.CommonClass.h"
#include "OstrelCustomScheme.h"
#include "QtMessageCheck.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The authorization page address; Add must open exactly this address.
const QString RelayUrl = QStringLiteral("https://relay.tempril.test/start");

QString RawOf(const TEvernoteFinder& finder)
{
    // Raw holds the account's stored data, which tests compare with AccountService::RawData.
    return finder.RuDuduzuValues().Values(QStringLiteral("Raw"));
}

QString IdOf(const TEvernoteFinder& finder)
{
    // The user id is read back out of the raw data, so ListedIds shows each id as it was handed
    // back, leading zeros included.
    return TEvernoteOAuthResultAnalysis(RawOf(finder)).Values(QStringLiteral("edam_userId"));
}

// A token created and expiring at the given local date-times.
QString TokenAt(TDateTime created, TDateTime expires)
{
    // LocalDateTimeToUnix gives seconds and the token carries milliseconds, hence the factor of
    // 1000.
    return QString::fromStdString(
        FakeData::Token(9, LocalDateTimeToUnix(created) * 1000, LocalDateTimeToUnix(expires) * 1000));
}

class AccountListFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        // Every message box is recorded and may run onQuestion while it is "open". It is answered
        // with answer, which is mrOk unless a test changes it, and nothing is shown on screen.
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            questions.append(request);
            if (onQuestion)
                onQuestion();
            return answer;
        });
        // The browser launch is replaced. The first function gives an executable path; the second
        // records each opened address and checks that the launch was asked for as threaded.
        TOstrelCustomScheme::SetPlatform({[] { return QStringLiteral("/opt/tempril/tempril"); },
                                          [this](const QString& file, const QString&, bool threaded, const QString&) {
                                              opened.append(file);
                                              EXPECT_TRUE(threaded);
                                              return true;
                                          }});
        scheme = std::make_unique<TOstrelCustomScheme>(QStringLiteral("Tempril"), RelayUrl);
        OpenDialog();
    }
    void TearDown() override
    {
        // The dialog goes first, while the scheme, the platform and the hooks it was built with
        // are still in place.
        dialog.reset();
        SetNowProvider({});
        SetMessageDlgHook({});
        TOstrelCustomScheme::ResetPlatform();
        // Some tests replace the conversation platform, so it is restored for the next test.
        TMutexCheck::ResetPlatform();
    }

    // Opens the dialog; unless told otherwise, the user then starts an authorization with Add, as a
    // hand-back is taken only after that.
    void OpenDialog(bool startAuthorization = true)
    {
        // One dialog at a time: the one before holds the hand-back's lock until it is freed.
        dialog.reset();
        dialog = std::make_unique<TAccountListForm>(list, *scheme);
        dialog->show();
        view = dialog->findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
        releaseButton = dialog->findChild<QPushButton*>(QStringLiteral("ReleaseButton"));
        addButton = dialog->findChild<QToolButton*>(QStringLiteral("AddButton"));
        ASSERT_TRUE(view && releaseButton && addButton);
        if (startAuthorization) {
            addButton->click();
            // The Add click asks its notice, which is answered mrOk, and then opens the relay page
            // once. The questions and addresses it left behind are cleared, so each test counts
            // only its own.
            ASSERT_EQ(opened, QStringList{RelayUrl});
            questions.clear();
            opened.clear();
        }
    }

    void HandBack(const QString& idText, const QString& token)
    {
        // Sends a one-line request built from the id text and the token. The id is passed as text
        // so that malformed ids can be tried.
        dialog->TemprilExecuteMacro({AccountService::HandBack(idText, token)});
    }
    QStringList ListedIds() const
    {
        QStringList ids;
        // Ids come in list order, which is the order in which accounts were added or last renewed.
        for (const auto& finder : list->Snapshot())
            ids << IdOf(*finder);
        return ids;
    }
    QStringList Row(int row) const
    {
        QStringList texts;
        // Reads every column of a top-level row: user name or state, id, creation time and expiry.
        for (int column = 0; column < view->columnCount(); ++column)
            texts << view->topLevelItem(row)->text(column);
        return texts;
    }
    void EraseRow(int row)
    {
        // Selecting the row enables Release. The click then goes through the confirmation, which
        // the hook answers.
        view->setCurrentItem(view->topLevelItem(row));
        ASSERT_TRUE(releaseButton->isEnabled());
        releaseButton->click();
    }

    // AddUser registers a user and returns a token the service accepts; a token the service never
    // issued fails to connect.
    AccountService service;
    // The list is shared with the dialog, so the tests see the accounts it adds and removes.
    std::shared_ptr<TEvernoteFinderList> list = std::make_shared<TEvernoteFinderList>();
    std::unique_ptr<TOstrelCustomScheme> scheme;
    std::unique_ptr<TAccountListForm> dialog;
    QTreeWidget* view = nullptr;
    QPushButton* releaseButton = nullptr;
    QToolButton* addButton = nullptr;
    QList<TMessageDlgRequest> questions;
    // Runs from inside a question, before it is answered, so a test can change things while the
    // box would be open.
    std::function<void()> onQuestion;
    // The value every question returns; mrOk lets Add's notice go through.
    int answer = mrOk;
    QStringList opened;
};
} // namespace

TEST_F(AccountListFormTest, AHandBackIsStoredEncryptedConnectedAndListed)
{
    const QString token = service.AddUser(77, "newuser");
    HandBack(QStringLiteral("77"), token);
    EXPECT_TRUE(dialog->AccountModified());
    ASSERT_EQ(list->Count(), 1);
    // The user is known to the service, so the connection succeeds and the account is enabled.
    EXPECT_TRUE(list->Items(0)->Enable());
    EXPECT_EQ(RawOf(*list->Items(0)), AccountService::RawData(QStringLiteral("77"), token));
    EXPECT_EQ(Row(0).mid(0, 2), (QStringList{QStringLiteral("newuser"), QStringLiteral("77")}));

    QFile store(AccountFilePath());
    // 0x0077 masks Qt's group and other permission bits, so any one of them being set fails the
    // test.
    EXPECT_EQ(store.permissions() & 0x0077, 0) << "only the owner may read the store";
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_FALSE(store.readAll().contains(token.toUtf8())) << "the token is never stored in the clear";
    const TIniFile ini(AccountFilePath());
    // The store holds one section per account, named by the user id.
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("77")});
    // Decrypting the stored Raw value must give back exactly the data built from the hand-back.
    EXPECT_EQ(DecryptAccountText(ini.ReadString(QStringLiteral("77"), QStringLiteral("Raw"), {}), {}),
              AccountService::RawData(QStringLiteral("77"), token));
    // The shard and an expiry are stored beside it and read back as they are.
    EXPECT_EQ(ini.ReadString(QStringLiteral("77"), QStringLiteral("Shard"), {}), QStringLiteral("s1"));
    EXPECT_FALSE(ini.ReadString(QStringLiteral("77"), QStringLiteral("Expiry"), {}).isEmpty());
    // An accepted hand-back asks nothing.
    EXPECT_TRUE(questions.isEmpty());
}

// While the authorization the user started is awaited, each refused hand-back says why in one error box.
TEST_F(AccountListFormTest, HandBacksWithoutAUserIdAboveZeroChangeNothingAndSayWhy)
{
    const QString token = service.AddUser(5, "five");
    // A line that is not a readable hand-back at all.
    const QString garbage = QString::fromLatin1("\x01\xff\x7f?edam_userId=\x02", 17);
    // Every case lacks a user id above 0. The cases are an empty line, a token with no id, ids of
    // 0 and -5, a word, an id with a trailing letter, and eleven digits, which is beyond a 32-bit
    // int. They also include a malformed line, a 100000-character line, and a valid hand-back
    // placed second after an empty first line.
    const QList<QStringList> requests = {
        {},
        {QString()},
        {QStringLiteral("tempril://oauth?oauth_token=") + token},
        {AccountService::HandBack(QStringLiteral("0"), token)},
        {AccountService::HandBack(QStringLiteral("-5"), token)},
        {AccountService::HandBack(QStringLiteral("five"), token)},
        {AccountService::HandBack(QStringLiteral("5x"), token)},
        {AccountService::HandBack(QStringLiteral("99999999999"), token)},
        {garbage},
        {QString(100000, QLatin1Char('?'))},
        {QString(), AccountService::HandBack(QStringLiteral("5"), token)},
    };
    for (const QStringList& request : requests) {
        questions.clear();
        dialog->TemprilExecuteMacro(request);
        // An empty request is ignored without a box; every other case gets exactly one error box.
        if (request.isEmpty()) {
            EXPECT_TRUE(questions.isEmpty()) << "a request without a line is no hand-back";
            continue;
        }
        // The first 40 characters of the line name the failing case.
        ASSERT_EQ(questions.size(), 1) << request.first().left(40).toStdString();
        EXPECT_EQ(questions.at(0).DlgType, TMsgDlgType::mtError);
        EXPECT_EQ(questions.at(0).Buttons, mbOK);
        EXPECT_EQ(questions.at(0).Msg, QStringLiteral("The authorization that came back was not added:\r\n"
                                                      "it names no user id above 0."));
    }
    // None of the eleven requests changed anything, and no store file was created.
    EXPECT_FALSE(dialog->AccountModified());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(QFile::exists(AccountFilePath()));
}

// A web page can send the browser to a tempril: address at any time: the dialog takes a hand-back only once
// the user has started an authorization from it, and only one whose note store is reached over TLS. Before
// that, a refused hand-back is dropped without a word; after it, the user is told why.
TEST_F(AccountListFormTest, HandBacksAreTakenOnlyForAnAuthorizationTheDialogStarted)
{
    const QString token = service.AddUser(5, "five");
    const QString handBack = AccountService::HandBack(QStringLiteral("5"), token);
    // A hand-back prefix that ends with an empty note store address, so each case below appends
    // its own address.
    const QString attacker = QStringLiteral("tempril://oauth?oauth_token=") + token +
                             QStringLiteral("&edam_userId=5&edam_shard=s1&edam_noteStoreUrl=");
    const QString insecure = attacker + QStringLiteral("http://127.0.0.1:9/shard/s1/notestore");
    // No authorization has been started, so all three lines are dropped without a box: the valid
    // one, the plain-http one and the one with id 0.
    OpenDialog(false);
    for (const QString& line : {handBack, insecure, AccountService::HandBack(QStringLiteral("0"), token)})
        dialog->TemprilExecuteMacro({line});
    // With Cancel answered, neither Add nor the copy action gets past its notice, so still nothing
    // is awaited.
    answer = mrCancel;
    addButton->click();
    dialog->findChild<QAction*>(QStringLiteral("pop_CopyAuthUrl"))->trigger();
    // The two notices just asked are cleared, leaving only what the hand-backs cause.
    questions.clear();
    dialog->TemprilExecuteMacro({handBack});
    dialog->TemprilExecuteMacro({insecure});
    EXPECT_FALSE(dialog->AccountModified());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(QFile::exists(AccountFilePath()));
    EXPECT_TRUE(questions.isEmpty()) << "no authorization was awaited";

    // With OK answered, copying the page address starts an authorization just as opening it does.
    answer = mrOk;
    dialog->findChild<QAction*>(QStringLiteral("pop_CopyAuthUrl"))->trigger();
    questions.clear();
    // Five note store addresses are tried: plain http, https with no host, ftp, a script address
    // and no address at all. Each must be refused with a box of its own.
    for (const QString& storeUrl :
         {QStringLiteral("http://127.0.0.1:9/shard/s1/notestore"), QStringLiteral("https:///x"),
          QStringLiteral("ftp://notes.tempril.test/"), QStringLiteral("javascript:x"), QString()})
        dialog->TemprilExecuteMacro({attacker + storeUrl});
    EXPECT_FALSE(dialog->AccountModified());
    EXPECT_FALSE(QFile::exists(AccountFilePath()));
    EXPECT_TRUE(service.Service.Requests().empty()) << "nothing is sent anywhere";
    ASSERT_EQ(questions.size(), 5);
    for (const TMessageDlgRequest& box : std::as_const(questions)) {
        EXPECT_EQ(box.DlgType, TMsgDlgType::mtError);
        EXPECT_EQ(box.Msg, QStringLiteral("The authorization that came back was not added:\r\n"
                                          "its note store address is not an https address."));
    }

    // The authorization is still awaited after the five refusals, so the valid hand-back is then
    // taken.
    dialog->TemprilExecuteMacro({handBack});
    EXPECT_EQ(ListedIds(), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(list->Items(0)->Enable());
}

// A token without its creation or expiry moment would be stored and listed with made-up dates, and its expiry
// never known: it is refused as the other malformed hand-backs are.
TEST_F(AccountListFormTest, ATokenWithoutItsCreationAndExpiryIsRefused)
{
    const qint64 now = AccountService::NowMs();
    // Times are written as hex milliseconds. The creation time is a second before now; the expiry
    // is an hour (3600000 ms) after it.
    const QString created = QStringLiteral("C=") + QString::number(now - 1000, 16);
    const QString expires = QStringLiteral("E=") + QString::number(now + 3600000, 16);
    // The cases are no times at all, only one of the two, an expiry that is not hex, an empty
    // expiry, a negative creation time and an empty token.
    const QString tokens[] = {
        QStringLiteral("S=s1:U=6:P=1cd"),
        QStringLiteral("S=s1:U=6:") + created,
        QStringLiteral("S=s1:U=6:") + expires,
        QStringLiteral("S=s1:U=6:E=zz:") + created,
        QStringLiteral("S=s1:U=6:E=:") + created,
        QStringLiteral("S=s1:U=6:C=-1:") + expires,
        QString(),
    };
    for (const QString& token : tokens) {
        SCOPED_TRACE(token.toStdString());
        questions.clear();
        HandBack(QStringLiteral("6"), token);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions.at(0).DlgType, TMsgDlgType::mtError);
        EXPECT_EQ(questions.at(0).Msg, QStringLiteral("The authorization that came back was not added:\r\n"
                                                      "its token carries no creation and expiry time."));
    }
    EXPECT_FALSE(dialog->AccountModified());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(QFile::exists(AccountFilePath()));

    questions.clear();
    // With both times present, even with the expiry written before the creation time, the
    // hand-back is taken.
    HandBack(QStringLiteral("6"), QStringLiteral("S=s1:U=6:") + expires + QLatin1Char(':') + created);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(ListedIds(), QStringList{QStringLiteral("6")});
}

// The store trims the blanks around a section name: " 5" would be written into account 5's section.
TEST_F(AccountListFormTest, AUserIdWithBlanksDoesNotReplaceAnotherAccount)
{
    const QString token = service.AddUser(5, "five");
    HandBack(QStringLiteral("5"), token);
    const QString stored = TIniFile(AccountFilePath()).ReadString(QStringLiteral("5"), QStringLiteral("Raw"), {});
    // Each blank-padded id comes with a fresh token for the same user, and all three are refused.
    for (const QString& id : {QStringLiteral(" 5"), QStringLiteral("5 "), QStringLiteral("\t5")})
        HandBack(id, service.AddUser(5, "five"));
    EXPECT_EQ(ListedIds(), QStringList{QStringLiteral("5")});
    // The account keeps its first token, and its stored Raw value stays byte for byte the same.
    EXPECT_EQ(list->Items(0)->IFToken(), token);
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), QStringList{QStringLiteral("5")});
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadString(QStringLiteral("5"), QStringLiteral("Raw"), {}), stored);
    ASSERT_EQ(questions.size(), 3);
    for (const TMessageDlgRequest& box : std::as_const(questions))
        EXPECT_TRUE(box.Msg.endsWith(QStringLiteral("it names no user id above 0."))) << box.Msg.toStdString();
}

// A stored value that would not read back as written (cut at the store's length, unquoted or trimmed) would
// leave an account that never loads: the whole hand-back is refused with an error before any value is written.
TEST_F(AccountListFormTest, AHandBackThatWouldNotReadBackIsRefusedBeforeAnyWrite)
{
    const QString handBack = AccountService::HandBack(QStringLiteral("2"), service.AddUser(2, "two"));
    const QString shard = QStringLiteral("&edam_shard=s1");
    const QString refused[] = {
        // 991 bytes of parameter text is the most whose encrypted digits read back whole.
        handBack + QStringLiteral("&x=") + QString(991, QLatin1Char('p')),
        // The shard is the last value written: the ones before it fit.
        QString(handBack).replace(shard, QStringLiteral("&edam_shard='s1'")),
        QString(handBack).replace(shard, QStringLiteral("&edam_shard=\"s1\"")),
        QString(handBack).replace(shard, QStringLiteral("&edam_shard=s1 ")),
    };
    // Reads the whole store, or a marker when there is none, so the before and after bytes can be
    // compared in both rounds.
    const auto storeBytes = [] {
        QFile store(AccountFilePath());
        return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray("<no store>");
    };
    // Into no store at all, then into a store that holds another account.
    for (const QStringList& listed : {QStringList(), QStringList{QStringLiteral("1")}}) {
        // In the second round, account 1 is stored first, and each refusal must leave the store
        // exactly as it was.
        if (!listed.isEmpty())
            HandBack(QStringLiteral("1"), service.AddUser(1, "one"));
        const QByteArray before = storeBytes();
        for (const QString& line : refused) {
            questions.clear();
            dialog->TemprilExecuteMacro({line});
            // Each refused line must produce exactly one box, which tells that the store could not
            // be written.
            ASSERT_EQ(questions.size(), 1) << line.right(40).toStdString();
            EXPECT_EQ(questions.at(0).DlgType, TMsgDlgType::mtError);
            EXPECT_TRUE(questions.at(0).Msg.startsWith(QStringLiteral("The account store could not be written.")));
            EXPECT_EQ(storeBytes(), before) << "nothing of the refused account is written";
            EXPECT_EQ(ListedIds(), listed);
        }
    }
}

TEST_F(AccountListFormTest, OnlyTheFirstLineCounts)
{
    // Two valid hand-backs arrive in one request; the second line is ignored.
    dialog->TemprilExecuteMacro({AccountService::HandBack(QStringLiteral("1"), service.AddUser(1, "one")),
                                 AccountService::HandBack(QStringLiteral("2"), service.AddUser(2, "two"))});
    EXPECT_EQ(ListedIds(), QStringList{QStringLiteral("1")});
}

TEST_F(AccountListFormTest, ANewAuthorizationReplacesTheSameUsersConnection)
{
    HandBack(QStringLiteral("1"), service.AddUser(1, "one"));
    HandBack(QStringLiteral("2"), service.AddUser(2, "two"));
    const QString renewed = service.AddUser(1, "one");
    HandBack(QStringLiteral("1"), renewed);
    // The renewed account moves to the end of the list, while the store rewrites section 1 in its
    // old place.
    EXPECT_EQ(ListedIds(), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(list->Items(1)->IFToken(), renewed);
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}))
        << "the section is rewritten in place";
    // The view is rebuilt with two rows, not three.
    EXPECT_EQ(view->topLevelItemCount(), 2);
}

TEST_F(AccountListFormTest, LeadingZerosMakeAnotherAccount)
{
    const QString token = service.AddUser(123, "padded");
    HandBack(QStringLiteral("123"), token);
    // The same token under the id 0123 makes a second account, because ids are compared as text.
    HandBack(QStringLiteral("0123"), token);
    EXPECT_EQ(ListedIds(), (QStringList{QStringLiteral("123"), QStringLiteral("0123")}));
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), (QStringList{QStringLiteral("123"), QStringLiteral("0123")}));
}

TEST_F(AccountListFormTest, AFailedConnectionIsStoredAndListedAsFailed)
{
    // A token the service never issued, created a day ago and expiring in 30 days.
    const QString unknownToken = TokenAt(Now() - 1, Now() + 30);
    HandBack(QStringLiteral("8"), unknownToken);
    ASSERT_EQ(list->Count(), 1);
    // The failed account is still stored and listed, disabled, with its state in place of the user
    // name, and no box is shown.
    EXPECT_FALSE(list->Items(0)->Enable());
    EXPECT_EQ(Row(0).at(0), QStringLiteral("(auth failed)"));
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), QStringList{QStringLiteral("8")});
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(AccountListFormTest, RowsShowTheStateAndTheTokenTimesByAge)
{
    const TDateTime now = EncodeDateTime(2024, 6, 15, 14, 30, 0, 0);
    // The clock is fixed at 2024-06-15 14:30, so the shown formats depend only on each token's
    // age.
    SetNowProvider([now] { return now; });
    const auto add = [this](TDateTime created, TDateTime expires) {
        auto finder = std::make_shared<TEvernoteFinder>(QString(), QString());
        finder->RuDuduzuValues().SetValue(QStringLiteral("Raw"),
                                          AccountService::RawData(QStringLiteral("4"), TokenAt(created, expires)));
        list->Add(finder);
    };
    const TDateTime second = EncodeTime(0, 0, 1, 0);
    // Row 0 was created today and is shown as 9:05 with no date. Expiring exactly now does not
    // count as expired, so its state shows only the failed connection.
    add(EncodeDateTime(2024, 6, 15, 9, 5, 0, 0), now);
    // Row 1 was created earlier this year and is shown as 3/07 09:05. Its expiry one second before
    // now has passed, and 14:29:59 is shown as 14:29.
    add(EncodeDateTime(2024, 3, 7, 9, 5, 0, 0), now - second);
    // Row 2's times fall in other years, so both show the full year.
    add(EncodeDateTime(2023, 12, 31, 23, 59, 0, 0), EncodeDateTime(2025, 1, 2, 8, 0, 0, 0));
    // A token that carries no times has no dates to show; one on its way to connecting says so.
    auto timeless = std::make_shared<TEvernoteFinder>(QString(), QString());
    // E=zz is not a hex time, so the dates stay blank and the state comes from BeginConnecting.
    timeless->RuDuduzuValues().SetValue(QStringLiteral("Raw"),
                                        AccountService::RawData(QStringLiteral("5"), QStringLiteral("S=s1:U=5:E=zz")));
    timeless->BeginConnecting();
    list->Add(timeless);
    dialog->RefreshAccountList();
    ASSERT_EQ(view->topLevelItemCount(), 4);
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("(auth failed)"), QStringLiteral("4"), QStringLiteral("9:05"),
                                   QStringLiteral("14:30")}));
    EXPECT_EQ(Row(1), (QStringList{QStringLiteral("(expiry of a term)"), QStringLiteral("4"),
                                   QStringLiteral("3/07 09:05"), QStringLiteral("14:29")}));
    EXPECT_EQ(Row(2).mid(2), (QStringList{QStringLiteral("2023/12/31 23:59"), QStringLiteral("2025/01/02 08:00")}));
    EXPECT_EQ(Row(3), (QStringList{QStringLiteral("(connecting)"), QStringLiteral("5"), QString(), QString()}));
}

// A token time before 1970 is shown in the minute its second falls in: -1 ms is 00:59 in Berlin, -60001 ms
// (23:58:59 UTC) is 00:58.
TEST_F(AccountListFormTest, TokenTimesBefore1970ShowTheMinuteTheyFallIn)
{
    SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 14, 30, 0, 0); });
    auto finder = std::make_shared<TEvernoteFinder>(QString(), QString());
    // Both times are given here directly in milliseconds rather than through TokenAt.
    finder->RuDuduzuValues().SetValue(
        QStringLiteral("Raw"),
        AccountService::RawData(QStringLiteral("4"), QString::fromStdString(FakeData::Token(9, -1, -60001))));
    list->Add(finder);
    dialog->RefreshAccountList();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0).mid(2), (QStringList{QStringLiteral("1970/01/01 00:59"), QStringLiteral("1970/01/01 00:58")}));
}

TEST_F(AccountListFormTest, EraseAsksThenRemovesTheStoredAccount)
{
    HandBack(QStringLiteral("1"), service.AddUser(1, "one"));
    HandBack(QStringLiteral("2"), service.AddUser(2, "two"));
    // The first confirmation is declined, so both accounts stay.
    answer = mrNo;
    EraseRow(0);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.at(0).DlgType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(questions.at(0).Buttons, mbYes | mbNo);
    EXPECT_TRUE(questions.at(0).Msg.startsWith(QStringLiteral("Can I remove the OAuth Token?\r\n")));
    const QStringList lines = questions.at(0).Msg.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1), QStringLiteral("Revoke your access with Evernote's authentication service separately."));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("https://"))) << "the page of authorized services";
    EXPECT_EQ(list->Count(), 2);

    answer = mrYes;
    EraseRow(0);
    // Row 0 held account 1, the first one added.
    EXPECT_EQ(ListedIds(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(view->topLevelItemCount(), 1);
    EXPECT_FALSE(releaseButton->isEnabled()) << "no row is selected after the list was rebuilt";
}

TEST_F(AccountListFormTest, EraseLeavesAConnectionReplacedWhileTheQuestionWasOpen)
{
    HandBack(QStringLiteral("1"), service.AddUser(1, "one"));
    const QString renewed = service.AddUser(1, "one");
    // While the confirmation is open, the same user is authorized again. The erase that follows
    // must remove only the connection it asked about, so the renewed one stays.
    onQuestion = [&] {
        // Cleared first so the replacement runs only once.
        onQuestion = nullptr;
        HandBack(QStringLiteral("1"), renewed);
    };
    answer = mrYes;
    EraseRow(0);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->IFToken(), renewed);
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), QStringList{QStringLiteral("1")});
}

TEST_F(AccountListFormTest, AddOpensOrCopiesTheAuthorizationPageAfterTheNotice)
{
    // Add is a split button whose menu defaults to opening the page.
    EXPECT_EQ(addButton->popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_TRUE(addButton->menu());
    EXPECT_EQ(addButton->menu()->defaultAction()->objectName(), QStringLiteral("pop_OpenAuthUrl"));

    // A cancelled notice opens nothing. The answered notice, questions[1], opens the relay page
    // once.
    answer = mrCancel;
    addButton->click();
    EXPECT_TRUE(opened.isEmpty());
    answer = mrOk;
    addButton->click();
    EXPECT_EQ(opened, QStringList{RelayUrl});
    EXPECT_TRUE(questions.at(1).Msg.startsWith(QStringLiteral("Open the authentication URL")));
    EXPECT_EQ(questions.at(1).Buttons, mbOK | mbCancel);

    // The clipboard is emptied first, so the check sees only the text the copy action puts there.
    QGuiApplication::clipboard()->clear();
    dialog->findChild<QAction*>(QStringLiteral("pop_CopyAuthUrl"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), RelayUrl);
    EXPECT_TRUE(questions.last().Msg.startsWith(QStringLiteral("Copy the authentication URL")));
}

TEST_F(AccountListFormTest, AHandBackArrivesThroughTheConversationOnlyWhileTheDialogIsOpen)
{
    // The conversation platform is replaced with stubs: a path that does not exist, a check that
    // always answers false, and an empty list.
    TMutexCheck::SetPlatform({[] { return QStringLiteral("/nonexistent/tempril"); },
                              [](const QString&) { return false; }, [] { return QStringList(); }});
    const QString handBack = AccountService::HandBack(QStringLiteral("31"), service.AddUser(31, "remote"));
    const auto send = [&handBack] {
        std::atomic<int> result{-1};
        // The post runs on its own thread while the main thread keeps handling events in qWaitFor,
        // because the dialog that receives the post lives on the main thread. result stays -1
        // until the post returns.
        std::thread sender([&] {
            TMutexCheck check(QStringLiteral("sender"));
            result = check.PostListDDE(QStringLiteral("Tempril"), QStringLiteral("Tempril"), {handBack}) ? 1 : 0;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
        sender.join();
        return result == 1;
    };
    EXPECT_TRUE(send());
    // The list gets the account first; the row shows the user name once the connection completes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->Count() == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Row(0).at(0) == QStringLiteral("remote"); }, 10000));

    dialog.reset();
    list->Clear();
    EXPECT_FALSE(send()) << "no dialog, no one to take it";
    QTest::qWait(100);
    EXPECT_EQ(list->Count(), 0);
}

// Each of these hand-backs is refused with an error box that the user leaves open, one over the other; the
// conversation goes on meanwhile, and a valid hand-back after them is stored while they are all still open.
// Hand-backs refused before anything is stored (a user id of 0, a note store without TLS) add one box at most.
TEST_F(AccountListFormTest, ErrorBoxesLeftOpenDoNotHoldBackALaterHandBack)
{
    TMutexCheck::SetPlatform({[] { return QStringLiteral("/nonexistent/tempril"); },
                              [](const QString&) { return false; }, [] { return QStringList(); }});
    // Real message boxes are shown here, so they stay open and nest inside each other's loops.
    SetMessageDlgHook({});
    const QString token = service.AddUser(2, "two");
    // Too long to be read back once stored: refused with "The account store could not be written."
    const QString padding = QStringLiteral("&x=") + QString(991, QLatin1Char('p'));
    constexpr int Refused = 20;
    std::atomic<int> sent{0};
    // Refusals that show no box are expected to log this Qt warning instead.
    const TExpectQtWarning quietRefusals(QStringLiteral("An authorization handed back was not added"));
    std::thread sender([&] {
        TMutexCheck check(QStringLiteral("sender"));
        const auto post = [&](const QString& handBack) {
            sent += check.PostListDDE(QStringLiteral("Tempril"), QStringLiteral("Tempril"), {handBack}) ? 1 : 0;
        };
        // Each round posts three hand-backs: an id of 0, an account too long to store, and one
        // whose note store uses plain http. That makes 60 refusals, followed by the valid account
        // 2.
        for (int i = 0; i < Refused; ++i) {
            post(AccountService::HandBack(QStringLiteral("0"), token));
            post(AccountService::HandBack(QString::number(100 + i), token) + padding);
            post(QString(AccountService::HandBack(QString::number(200 + i), token))
                     .replace(QStringLiteral("https://"), QStringLiteral("http://")));
        }
        post(AccountService::HandBack(QStringLiteral("2"), token));
    });
    const auto openBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    };
    // Runs inside the innermost box's loop: once the valid one is in (or the time is up), the user closes
    // every box and then the dialog.
    QStringList shownWhenStored;
    const QDeadlineTimer deadline(30000);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The first tick after an account is listed records the text of every box still open.
        if (shownWhenStored.isEmpty() && list->Count() > 0) {
            for (QMessageBox* box : openBoxes())
                shownWhenStored.append(box->text());
        }
        // Until then, or until 30 seconds have passed, the timer does nothing.
        if (shownWhenStored.isEmpty() && !deadline.hasExpired())
            return;
        const QList<QMessageBox*> boxes = openBoxes();
        // Boxes are closed on one tick, and the dialog is closed only on a tick that finds no box
        // open.
        for (QMessageBox* box : boxes)
            box->reject();
        if (boxes.isEmpty())
            dialog->reject();
    });
    user.start(20);
    // Modal, as the main window shows it: the boxes' loops run inside the dialog's own.
    dialog->exec();
    sender.join();
    // 3 × 20 + 1 = 61 posts all went through.
    EXPECT_EQ(sent, 3 * Refused + 1);
    // When account 2 was stored, 21 boxes were open: 20 store errors plus one box for all the id-0
    // and plain-http refusals.
    EXPECT_EQ(shownWhenStored.size(), Refused + 1);
    EXPECT_EQ(shownWhenStored.filter(QStringLiteral("The account store could not be written.")).size(), Refused);
    EXPECT_EQ(shownWhenStored.filter(QStringLiteral("The authorization that came back was not added:")).size(), 1);
    EXPECT_EQ(ListedIds(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), QStringList{QStringLiteral("2")});
}

TEST_F(AccountListFormTest, TheMainWindowReloadsOnlyAfterAChange)
{
    // The fixture's dialog is freed so the main window can open its own.
    dialog.reset();
    const QString token = service.AddUser(61, "reloaded");
    TGuidInputForm form;
    form.show();
    // The window loads its accounts at start, and the test waits until that load is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.AccountLoader()->Busy(); }, 10000));
    auto* users = form.findChild<QLineEdit*>(QStringLiteral("UsernameEdit"));
    // A marker that a reload would overwrite with the stored user name.
    users->setText(QStringLiteral("untouched"));
    const auto runDialog = [&form](const std::function<void(TAccountListForm&)>& inside) {
        // Queued to run inside the modal loop that mn_SetupAccountsClick starts: it finds the
        // dialog, runs the step, then closes the dialog.
        QTimer::singleShot(0, &form, [&form, inside] {
            auto* open = form.findChild<TAccountListForm*>(QStringLiteral("AccountListForm"));
            ASSERT_TRUE(open);
            inside(*open);
            open->reject();
        });
        form.mn_SetupAccountsClick();
    };
    // Closing without a change leaves the field as it was and starts no load.
    runDialog([](TAccountListForm&) {});
    EXPECT_EQ(users->text(), QStringLiteral("untouched"));
    EXPECT_FALSE(form.AccountLoader()->Busy());

    runDialog([&token](TAccountListForm& open) {
        // Copying the page address starts an authorization, so the hand-back that follows is
        // taken.
        open.pop_CopyAuthUrlClick();
        open.TemprilExecuteMacro({AccountService::HandBack(QStringLiteral("61"), token)});
    });
    // The reload may already have finished, so either state passes.
    EXPECT_TRUE(form.AccountLoader()->Busy() || users->text() == QStringLiteral("reloaded"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.AccountLoader()->Busy(); }, 10000));
    EXPECT_EQ(users->text(), QStringLiteral("reloaded"));
    EXPECT_EQ(form.EvernoteFinderList->Count(), 1);
    EXPECT_EQ(form.findChild<TAccountListForm*>(), nullptr) << "the dialog is freed when it closes";
}
