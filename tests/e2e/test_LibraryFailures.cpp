#include "AccountStore.h"
#include "CryptoLibrary.h"
#include "CurlLibrary.h"
#include "DriverControl.h"
#include "EnTimestampConst.h"
#include "RuDuduzuUtils.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace
{
const QString UserId = QStringLiteral("12345");
const QString ExpiredUserId = QStringLiteral("23456");
const QString NoteLink = QStringLiteral("evernote:///view/12345/s1/0c1a2b3c-4d5e-6f70-8192-a3b4c5d6e7f8/");

struct LibraryCase
{
    const char* Name;
    const char* FileName;
    // The first function the tool asks the library for.
    const char* FirstFunction;
    // An empty file in place of the library, else one that opens but lacks every function asked for.
    bool Empty;
};

const LibraryCase LibraryCases[] = {
    {"CurlEmpty", CurlLibraryFileName, "curl_global_init", true},
    {"CurlLacking", CurlLibraryFileName, "curl_global_init", false},
    {"CryptoEmpty", CryptoLibraryFileName, "EVP_md5", true},
    {"CryptoLacking", CryptoLibraryFileName, "EVP_md5", false},
};

// The bound is for a tool that never gets there: one built with the sanitizers, on a busy machine, may need many
// seconds to start.
bool WaitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A token of the user that expires that many hours from now (a negative count: expired).
QString Token(int hours)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return QStringLiteral("S=s1:U=3039:E=%1:C=%2:P=1cd:A=tempril-test:V=2:H=0123456789abcdef0123456789abcdef")
        .arg(now + qint64{hours} * 3600 * 1000, 0, 16)
        .arg(now - 48 * 3600 * 1000, 0, 16);
}

// Stores an account whose note store is a port of this machine that takes no connection: were libcurl there,
// connecting would fail as a refused authorization does.
void Store(const QString& userId, int hours)
{
    StoreAccount(userId, TEvernoteOAuthResultAnalysis(
                             QStringLiteral("oauth_token=") + Token(hours) +
                             QStringLiteral("&edam_noteStoreUrl=https://127.0.0.1:1/shard/s1/notestore&edam_userId=") +
                             userId + QStringLiteral("&edam_shard=s1")));
}

// The tool's entry routine with the library of the case broken in its folder of libraries.
class EndToEndLibraryFailureTest : public testing::TestWithParam<LibraryCase>
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        Store(UserId, 24);
        Store(ExpiredUserId, -1);
        const QString library = libraries.filePath(QLatin1String(GetParam().FileName));
        QFile file(library);
        if (GetParam().Empty)
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        else
            ASSERT_TRUE(QFile::copy(QStringLiteral(TEMPRIL_LACKING_LIBRARY), library));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TEMPRIL_E2E_CONTROL"), controlDir.path() + QStringLiteral("/control"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries.path());
    }
    void TearDown() override
    {
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished();
        }
    }

    // The first sentence of each box and the line on standard error.
    QString FailureText() const
    {
        const LibraryCase& item = GetParam();
        const QString path = libraries.filePath(QLatin1String(item.FileName));
        if (item.Empty)
            return QStringLiteral("The library %1 could not be loaded: %2: file too short")
                .arg(QLatin1String(item.FileName), path);
        return QStringLiteral("The library %1 lacks the function %2: %3: undefined symbol: %2")
            .arg(QLatin1String(item.FileName), QLatin1String(item.FirstFunction), path);
    }
    QString Ask(const QString& command) const { return AskDriver(controlDir.path(), command); }
    // Asks until the answer is the expected one, and gives the last answer.
    std::string AskUntil(const QString& command, const QString& answer) const
    {
        QString last;
        WaitUntil([&] { return (last = Ask(command)) == answer; });
        return last.toStdString();
    }

    QTemporaryDir libraries;
    QTemporaryDir controlDir;
    QProcessEnvironment env;
    QProcess tool;
};
} // namespace

// The library is named with the loader's reason in one error box and on standard error; the account reads as
// waiting for the library, not as refused; Paste & Open says the same instead of a user mismatch; the account
// store keeps every byte.
TEST_P(EndToEndLibraryFailureTest, IsNamedOnceAndReadsAsNoAuthorizationOrUserFailure)
{
    QFile store(AccountFilePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray stored = store.readAll();
    store.close();

    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TEMPRIL_E2E_DRIVER));
    ASSERT_TRUE(tool.waitForStarted());
    const QString loadBox = QStringLiteral("error:") + FailureText() +
                            QStringLiteral(".\\nThe stored accounts cannot be used until Tempril starts with the "
                                           "library; they are kept unchanged.");
    EXPECT_EQ(AskUntil(QStringLiteral("boxes"), loadBox), loadBox.toStdString());
    // The box comes as the first account is read; the link is pasted once every account is listed, as a user
    // would after the hourglass.
    ASSERT_EQ(AskUntil(QStringLiteral("cursor"), QStringLiteral("none")), "none");

    ASSERT_EQ(Ask(QStringLiteral("paste-open ") + NoteLink), QStringLiteral("ok"));
    const QString openBox = QStringLiteral("error:") + FailureText() +
                            QStringLiteral(".\\nNo note can be opened until Tempril starts with the library.");
    EXPECT_EQ(AskUntil(QStringLiteral("boxes"), loadBox + QLatin1Char('|') + openBox),
              (loadBox + QLatin1Char('|') + openBox).toStdString());

    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    // An account that libcrypto could not read still shows its user id, the name of its section; one that has
    // expired reads so.
    const QString state = QStringLiteral("(%1 could not be loaded)|").arg(QLatin1String(GetParam().FileName));
    const bool curl = QLatin1String(GetParam().FileName) == QLatin1String(CurlLibraryFileName);
    const QString row =
        curl ? QStringLiteral("rows:") + state + UserId + QStringLiteral(";(expiry of a term)|") + ExpiredUserId
             : QStringLiteral("rows:") + state + UserId + QLatin1Char(';') + state + ExpiredUserId;
    EXPECT_EQ(AskUntil(QStringLiteral("rows"), row), row.toStdString());
    // The times come from the token, or without libcrypto from the store, which keeps them in the clear: each
    // is there, and none is the 1970 of a time that could not be read.
    const QString times = Ask(QStringLiteral("times"));
    ASSERT_TRUE(times.startsWith(QStringLiteral("times:"))) << times.toStdString();
    const QStringList cells = times.mid(6).split(QRegularExpression(QStringLiteral("[;|]")));
    EXPECT_EQ(cells.size(), 4) << times.toStdString();
    for (const QString& cell : cells)
        EXPECT_TRUE(!cell.isEmpty() && !cell.contains(QStringLiteral("1970"))) << times.toStdString();
    EXPECT_EQ(Ask(QStringLiteral("close-accounts")), QStringLiteral("ok"));
    EXPECT_EQ(Ask(QStringLiteral("quit")), QStringLiteral("ok"));
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);

    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_EQ(said.count(FailureText() + QLatin1Char('\n')), 1) << said.toStdString();
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndLibraryFailureTest, testing::ValuesIn(LibraryCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });
