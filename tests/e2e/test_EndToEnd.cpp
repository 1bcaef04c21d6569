#include "DdeSocket.h"
#include "DriverControl.h"
#include "EnTimestampConst.h"
#include "FullQueue.h"
#include "NamedMutex.h"
#include "ProcessLock.h"
#include "RuDuduzuUtils.h"
#include "SilentServer.h"
#include "TestEnvironment.h"
#include "VersionText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString Driver = QStringLiteral(TEMPRIL_E2E_DRIVER);
const QString Shipped = QStringLiteral(TEMPRIL_EXECUTABLE);
const QString ServiceHost = QStringLiteral("notes.tempril.test");

// The processes of our two executables that run with this test process's home. A messenger whose request
// nobody takes starts the executable once more by itself; that instance is no child of the test, and it
// becomes a tool of its own when the running one has ended in the meantime.
QList<qint64> InstancesInThisHome()
{
    const QByteArray home = "HOME=" + QFile::encodeName(TestEnvironment::HomeDir());
    const QStringList executables = {QFileInfo(Driver).canonicalFilePath(), QFileInfo(Shipped).canonicalFilePath()};
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || !executables.contains(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(home))
            found.append(pid);
    }
    return found;
}

// The bound is for a tool that never gets there: one built with the sanitizers, on a busy machine, may need many
// seconds to start.
bool WaitUntil(const std::function<bool()>& done, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The fake note service as a process of its own, serving HTTPS with a throwaway CA.
class ServiceProcess
{
public:
    ServiceProcess()
    {
        FProcess.start(QStringLiteral(TEMPRIL_FAKE_SERVICE), {FDir.path()});
        while (!Values.contains(QStringLiteral("ready")) && FProcess.waitForReadyRead(30000)) {
            while (FProcess.canReadLine()) {
                const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
                Values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
            }
        }
    }
    ~ServiceProcess()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }
    bool Ready() const { return Values.contains(QStringLiteral("ready")); }
    // The service's user's authorization, stored under the given user id (by default the user's own).
    QString HandBack(const QString& userId = QString()) const
    {
        return QStringLiteral("tempril://oauth?oauth_token=") + Values[QStringLiteral("token")] +
               QStringLiteral("&edam_noteStoreUrl=https://") + ServiceHost +
               QStringLiteral("/shard/s1/notestore&edam_userId=") +
               (userId.isEmpty() ? Values[QStringLiteral("userId")] : userId) + QStringLiteral("&edam_shard=s1");
    }

    QMap<QString, QString> Values;

private:
    QTemporaryDir FDir;
    QProcess FProcess;
};

class EndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::ResetHome();
        ASSERT_TRUE(service.Ready());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SSL_CERT_FILE"), service.Values[QStringLiteral("ca")]);
        env.insert(QStringLiteral("https_proxy"), service.Values[QStringLiteral("proxy")]);
        env.insert(QStringLiteral("TEMPRIL_E2E_CONTROL"), controlDir.path() + QStringLiteral("/control"));
    }
    void TearDown() override
    {
        for (const auto& process : started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        // An instance left behind would outlive the test and hold the test runner's output open.
        for (const qint64 pid : InstancesInThisHome())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    // Waits until the instances that messengers started by themselves have ended, so that none of them
    // finds the running tool gone and stays as a tool of its own.
    void WaitForStrayInstances(const QProcess& tool)
    {
        EXPECT_TRUE(WaitUntil([&] { return InstancesInThisHome() == QList<qint64>{tool.processId()}; }));
    }

    QProcess& Start(const QString& program, const QStringList& arguments = {})
    {
        started.push_back(std::make_unique<QProcess>());
        QProcess& process = *started.back();
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        return process;
    }
    // A process that should end by itself at once, with exit code 0.
    void RunToEnd(const QString& program, const QStringList& arguments = {})
    {
        QProcess& process = Start(program, arguments);
        ASSERT_TRUE(process.waitForFinished(60000)) << "it should not stay";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    QString Ask(const QString& command) const { return AskDriver(controlDir.path(), command); }
    bool AskUntil(const QString& command, const QString& answer) const
    {
        return WaitUntil([&] { return Ask(command) == answer; });
    }
    QString Row() const { return service.Values[QStringLiteral("username")] + QLatin1Char('|') + UserId(); }
    QString UserId() const { return service.Values[QStringLiteral("userId")]; }
    void Quit(QProcess& tool)
    {
        EXPECT_EQ(Ask(QStringLiteral("quit")), QStringLiteral("ok"));
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0);
    }

    ServiceProcess service;
    QTemporaryDir controlDir;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> started;
};
} // namespace

TEST_F(EndToEndTest, AnAuthorizationHandedBackIsStoredLoadedAtTheNextStartAndErased)
{
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    ASSERT_TRUE(AskUntil(QStringLiteral("rows"), QStringLiteral("rows:")));
    EXPECT_EQ(Ask(QStringLiteral("icons")), QStringLiteral("main:tempril;dialog:tempril"));
    ASSERT_EQ(Ask(QStringLiteral("copy-url")), QStringLiteral("ok"));

    // The browser starts a second instance with the address; it hands it over and ends.
    RunToEnd(Driver, {service.HandBack()});
    ASSERT_TRUE(AskUntil(QStringLiteral("rows"), QStringLiteral("rows:") + Row()));

    QFile store(AccountFilePath());
    EXPECT_EQ(store.permissions() & 0x0077, 0);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_FALSE(store.readAll().contains(service.Values[QStringLiteral("token")].toUtf8()));
    store.close();
    const QString raw = TIniFile(AccountFilePath()).ReadString(UserId(), QStringLiteral("Raw"), QString());
    EXPECT_EQ(TEvernoteOAuthResultAnalysis(DecryptAccountText(raw, QString())).Token(),
              service.Values[QStringLiteral("token")]);

    // Closing the dialog after the change reloads the accounts from the store.
    EXPECT_EQ(Ask(QStringLiteral("close-accounts")), QStringLiteral("ok"));
    EXPECT_TRUE(AskUntil(QStringLiteral("user"), service.Values[QStringLiteral("username")]));
    Quit(tool);

    QProcess& again = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), service.Values[QStringLiteral("username")]));
    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    ASSERT_TRUE(AskUntil(QStringLiteral("rows"), QStringLiteral("rows:") + Row()));
    EXPECT_EQ(Ask(QStringLiteral("erase 0")), QStringLiteral("ok"));
    EXPECT_EQ(Ask(QStringLiteral("rows")), QStringLiteral("rows:"));
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(), QStringList());
    EXPECT_EQ(Ask(QStringLiteral("close-accounts")), QStringLiteral("ok"));
    EXPECT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    Quit(again);
}

TEST_F(EndToEndTest, ASecondStartEndsAtOnceWithoutAWindow)
{
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    // The second instance would answer on another control socket if it made a window.
    env.insert(QStringLiteral("TEMPRIL_E2E_CONTROL"), controlDir.path() + QStringLiteral("/second"));
    RunToEnd(Driver);
    RunToEnd(Driver, {service.HandBack()});
    EXPECT_FALSE(QFile::exists(controlDir.path() + QStringLiteral("/second")));
    EXPECT_EQ(tool.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(AccountFilePath())) << "no Accounts dialog was open: the hand-back is lost";
    env.insert(QStringLiteral("TEMPRIL_E2E_CONTROL"), controlDir.path() + QStringLiteral("/control"));
    WaitForStrayInstances(tool);
    Quit(tool);
}

// The main window shows before any image decoder, icon engine, cryptography or network library is loaded: those
// come with their first use (no account is stored here, so nothing at the start uses them).
TEST_F(EndToEndTest, TheMainWindowShowsBeforeDecodersAndNetworkLibrariesLoad)
{
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    EXPECT_EQ(Ask(QStringLiteral("libraries-at-show")).toStdString(), "none");
    Quit(tool);
}

TEST_F(EndToEndTest, TheShippedExecutableHandsOverToItsRunningInstance)
{
    QProcess& tool = Start(Shipped);
    const QString mutexPath = NamedMutexPath(QString(Shipped).replace(QLatin1Char('/'), QLatin1Char('_')));
    ASSERT_TRUE(WaitUntil([&] {
        TProcessLock probe;
        return probe.TryLock(mutexPath) == TProcessLock::TState::HeldElsewhere;
    })) << "the running tool holds its single-instance lock";
    RunToEnd(Shipped);
    RunToEnd(Shipped, {service.HandBack()});
    WaitForStrayInstances(tool);
    EXPECT_EQ(tool.state(), QProcess::Running);
    tool.terminate();
    EXPECT_TRUE(tool.waitForFinished(10000));
}

// Many browsers' hand-backs at once, more than the running tool's listening queue holds: every messenger gets
// its request through, and every account is listed.
TEST_F(EndToEndTest, ABurstOfHandBacksLargerThanTheListeningQueueLosesNone)
{
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    ASSERT_TRUE(AskUntil(QStringLiteral("rows"), QStringLiteral("rows:")));
    ASSERT_EQ(Ask(QStringLiteral("copy-url")), QStringLiteral("ok"));

    constexpr int Burst = 40;
    QStringList expected;
    std::vector<QProcess*> messengers;
    for (int i = 0; i < Burst; ++i) {
        const QString userId = QString::number(9000 + i);
        expected << service.Values[QStringLiteral("username")] + QLatin1Char('|') + userId;
        messengers.push_back(&Start(Driver, {service.HandBack(userId)}));
    }
    for (QProcess* messenger : messengers) {
        ASSERT_TRUE(messenger->waitForFinished(30000));
        EXPECT_EQ(messenger->exitCode(), 0);
    }
    expected.sort();
    // The messengers are answered as soon as their requests are whole; the tool connects the accounts after that,
    // one by one, which takes long on a loaded machine: the wait goes on while rows keep coming.
    QStringList rows;
    for (bool progressing = true; progressing && rows != expected;) {
        const qsizetype listed = rows.size();
        progressing = WaitUntil([&] {
            rows = Ask(QStringLiteral("rows")).mid(5).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            rows.sort();
            return rows == expected || rows.size() > listed;
        });
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections().size(), Burst);
    Quit(tool);
}

// The running tool's window is busy (held here, as connecting an account holds it) for longer than a messenger
// waits: messengers are answered at once all the same and end with success, and once the window is free their
// accounts are listed in the order they were handed back, each stored once.
TEST_F(EndToEndTest, MessengersSucceedWhileTheWindowIsBusyAndTheirAccountsFollowInOrder)
{
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    ASSERT_TRUE(AskUntil(QStringLiteral("rows"), QStringLiteral("rows:")));
    ASSERT_EQ(Ask(QStringLiteral("copy-url")), QStringLiteral("ok"));

    const QByteArray fifo = QFile::encodeName(controlDir.path() + QStringLiteral("/hold"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_EQ(Ask(QStringLiteral("hold ") + QFile::decodeName(fifo)), QStringLiteral("ok"));
    // A writer gets in only once the window waits for one, and holds the window until it closes.
    int release = -1;
    ASSERT_TRUE(
        WaitUntil([&] { return (release = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }));
    // However long a loaded machine takes to start them, they end by themselves while the window is held.
    for (const QString& userId : {QStringLiteral("9001"), QStringLiteral("9002")}) {
        QProcess& messenger = Start(Driver, {service.HandBack(userId)});
        ASSERT_TRUE(messenger.waitForFinished(60000));
        EXPECT_EQ(messenger.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(messenger.exitCode(), 0);
    }
    ::close(release);

    const QString name = service.Values[QStringLiteral("username")];
    EXPECT_TRUE(AskUntil(QStringLiteral("rows"), QStringLiteral("rows:%1|9001;%1|9002").arg(name)));
    EXPECT_EQ(TIniFile(AccountFilePath()).ReadSections(),
              (QStringList{QStringLiteral("9001"), QStringLiteral("9002")}));
    Quit(tool);
}

// The tool as it starts guards its text boxes: a key pressed with Alt types nothing into the link box, where the
// same keys without Alt are typed.
TEST_F(EndToEndTest, KeysPressedWithAltTypeNothingIntoTheLinkBox)
{
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    struct Press
    {
        const char* key;
        const char* text;
    };
    // Q and 1: no control has them as its accelerator.
    const Press presses[] = {{"a", "a"}, {"alt+q", "a"}, {"alt+1", "a"}, {"q", "aq"}, {"1", "aq1"}};
    for (const Press& press : presses)
        EXPECT_EQ(Ask(QStringLiteral("link-key ") + QLatin1String(press.key)).toStdString(), press.text) << press.key;
    Quit(tool);
}

// A running tool whose queue stays full (here a socket of the topic that never takes a connection): the
// messenger gives up after a bounded time and says so, without the parameters, and ends with a failure.
TEST_F(EndToEndTest, AMessengerThatCannotGetThroughSaysSoAndFails)
{
    const QString executable = QFileInfo(Driver).canonicalFilePath();
    TProcessLock tool;
    ASSERT_EQ(tool.TryLock(NamedMutexPath(QString(executable).replace(QLatin1Char('/'), QLatin1Char('_')))),
              TProcessLock::TState::Held);
    const TFullQueue full(DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Tempril")));
    ASSERT_TRUE(full.Full());

    QProcess messenger;
    messenger.setProcessEnvironment(env);
    messenger.start(executable, {service.HandBack()});
    ASSERT_TRUE(messenger.waitForFinished(30000));
    EXPECT_EQ(messenger.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(messenger.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(messenger.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("could not be handed to the running Tempril"))) << said.toStdString();
    EXPECT_FALSE(said.contains(service.Values[QStringLiteral("token")])) << "the token is never shown";
}

// A running tool that takes the connection and the request but never reads it (its event loop held up for good):
// the shipped messenger cannot know that its parameters arrived, says so after a bounded wait and fails.
TEST_F(EndToEndTest, AMessengerWhoseRequestIsNeverConfirmedSaysSoAndFails)
{
    const QString executable = QFileInfo(Shipped).canonicalFilePath();
    TProcessLock tool;
    ASSERT_EQ(tool.TryLock(NamedMutexPath(QString(executable).replace(QLatin1Char('/'), QLatin1Char('_')))),
              TProcessLock::TState::Held);
    const TSilentServer silent(DdeSocket::ServerPath(QStringLiteral("tempril"), QStringLiteral("Tempril")),
                               TSilentServer::TMode::NeverReads);
    ASSERT_TRUE(silent.Listening());

    QProcess messenger;
    messenger.setProcessEnvironment(env);
    messenger.start(executable, {service.HandBack()});
    ASSERT_TRUE(messenger.waitForFinished(30000));
    EXPECT_EQ(messenger.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(messenger.exitCode(), 1);
    EXPECT_EQ(silent.Accepted(), 1);
    const QString said = QString::fromLocal8Bit(messenger.readAllStandardError());
    EXPECT_EQ(said, QStringLiteral("Tempril: the parameters could not be handed to the running Tempril: the running "
                                   "instance did not confirm the request within 10 s\n"));
}

// What a process of the same user may put beside the executable in place of the profile files' seeds: FIFOs,
// whose opening would wait for a writer. The window stays usable (the Setup dialog reads the settings and both
// pattern files), the account loader is not held, closing the window ends the process, and the next start is
// the tool again.
TEST_F(EndToEndTest, FifosBesideTheExecutableNeitherHangTheWindowNorOutliveIt)
{
    QTemporaryDir folder(QStringLiteral(TEMPRIL_BINARY_DIR "/planted-XXXXXX"));
    const QString copy = folder.filePath(QStringLiteral("tempril"));
    // A link of the driver's own file: the executable's folder is then the planted one.
    ASSERT_EQ(::link(QFile::encodeName(Driver).constData(), QFile::encodeName(copy).constData()), 0);
    for (const char* name : {"Tempril.ini", "Tempril.account", "Tempril.date.txt", "Tempril.time.txt"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QLatin1String(name))).constData(), 0600), 0);

    for (int start = 0; start < 2; ++start) {
        QProcess& tool = Start(copy);
        ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
        ASSERT_EQ(Ask(QStringLiteral("open-setup")), QStringLiteral("ok"));
        EXPECT_TRUE(AskUntil(QStringLiteral("close-setup"), QStringLiteral("ok")));
        Quit(tool);
    }
}

namespace
{
// A virtual X display of the test's own, for reading what the window manager receives.
class XDisplay
{
public:
    XDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            return;
        // Xvfb picks a free display and writes its number once it serves.
        FServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (FServer.waitForReadyRead(15000))
            Name = QLatin1Char(':') + QString::fromUtf8(FServer.readLine()).trimmed();
    }
    ~XDisplay()
    {
        FServer.kill();
        FServer.waitForFinished();
    }

    // The title of a window as the window manager reads it (_NET_WM_NAME), or a null string.
    QString WindowName(const QString& windowId) const { return WindowText(windowId, QStringLiteral("_NET_WM_NAME")); }
    // A text property of a window as the window manager reads it, or a null string.
    QString WindowText(const QString& windowId, const QString& property) const
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-display"), Name, QStringLiteral("-id"), windowId, property});
        xprop.waitForFinished(10000);
        const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const qsizetype start = line.indexOf(QStringLiteral(" = \""));
        if (start < 0 || !line.endsWith(QLatin1Char('"')))
            return QString();
        return line.mid(start + 4, line.size() - start - 5);
    }

    QString Name; // empty when no display could be started

private:
    QProcess FServer;
};
} // namespace

// The window manager receives the designed captions and nothing more: the main window, a dialog and a
// message box of the tool's own entry routine on an X display.
TEST_F(EndToEndTest, WindowTitlesAreTheCaptionsAlone)
{
    XDisplay display;
    if (display.Name.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xprop";
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.Name);
    // No session bus: the X display alone would make the bus library try to start one for it.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    QProcess& tool = Start(Driver);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    const auto titleOf = [&](const QString& window) {
        QString id;
        WaitUntil([&] { return (id = Ask(QStringLiteral("winid ") + window)) != QStringLiteral("none"); });
        return display.WindowName(id).toStdString();
    };
    EXPECT_EQ(titleOf(QStringLiteral("main")),
              "Tempril - " + GetVersionText(QStringLiteral("(x64)"), QString()).toStdString());
    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    EXPECT_EQ(titleOf(QStringLiteral("accounts")), "Accounts");
    EXPECT_EQ(Ask(QStringLiteral("close-accounts")), QStringLiteral("ok"));
    ASSERT_EQ(Ask(QStringLiteral("show-box A message")), QStringLiteral("ok"));
    EXPECT_EQ(titleOf(QStringLiteral("box")), "Information");
    EXPECT_EQ(Ask(QStringLiteral("close-box")), QStringLiteral("ok"));
    Quit(tool);
}

// Scripts that drive the tool from outside (the demo) find its windows by their roles, which stay the same when
// the language file changes every title: the main window, the Accounts dialog and a message box under the
// shipped Japanese file.
TEST_F(EndToEndTest, WindowRolesNameTheWindowsWhateverLanguageTheirTitlesAreIn)
{
    XDisplay display;
    if (display.Name.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xprop";
    QTemporaryDir folder(QStringLiteral(TEMPRIL_BINARY_DIR "/planted-XXXXXX"));
    const QString copy = folder.filePath(QStringLiteral("tempril"));
    // A link of the driver's own file under the executable's name, with the language file beside it.
    ASSERT_EQ(::link(QFile::encodeName(Driver).constData(), QFile::encodeName(copy).constData()), 0);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEMPRIL_JAPANESE_LANGUAGE), copy + QStringLiteral(".lang")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.Name);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    QProcess& tool = Start(copy);
    ASSERT_TRUE(AskUntil(QStringLiteral("user"), QString()));
    const auto textOf = [&](const QString& window, const QString& property) {
        QString id;
        WaitUntil([&] { return (id = Ask(QStringLiteral("winid ") + window)) != QStringLiteral("none"); });
        QString text;
        WaitUntil([&] { return !(text = display.WindowText(id, property)).isNull(); });
        return text.toStdString();
    };
    const QString role = QStringLiteral("WM_WINDOW_ROLE");
    EXPECT_EQ(textOf(QStringLiteral("main"), role), "GuidInputForm");
    ASSERT_EQ(Ask(QStringLiteral("open-accounts")), QStringLiteral("ok"));
    EXPECT_EQ(textOf(QStringLiteral("accounts"), QStringLiteral("_NET_WM_NAME")), "アカウント");
    EXPECT_EQ(textOf(QStringLiteral("accounts"), role), "AccountListForm");
    EXPECT_EQ(Ask(QStringLiteral("close-accounts")), QStringLiteral("ok"));
    ASSERT_EQ(Ask(QStringLiteral("show-box A message")), QStringLiteral("ok"));
    EXPECT_EQ(textOf(QStringLiteral("box"), role), "QMessageBox");
    EXPECT_EQ(Ask(QStringLiteral("close-box")), QStringLiteral("ok"));
    Quit(tool);
}
