#include "DdeServerConversation.h"
#include "FileRoutines.h"
#include "MutexCheck.h"
#include "OstrelCustomScheme.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "TestHelpers.h"

#include <functional>
#include <memory>

namespace
{
// Makes a folder the working directory for the lifetime of the object, then goes back to the one before.
class TScopedWorkingDir
{
public:
    explicit TScopedWorkingDir(const QString& path) : FBefore(QDir::currentPath())
    {
        FEntered = QDir::setCurrent(path);
    }
    ~TScopedWorkingDir() { QDir::setCurrent(FBefore); }
    TScopedWorkingDir(const TScopedWorkingDir&) = delete;
    TScopedWorkingDir& operator=(const TScopedWorkingDir&) = delete;

    bool Entered() const { return FEntered; }

private:
    QString FBefore;
    bool FEntered = false;
};

// Every file and folder below the folder, named relative to it, in name order.
QStringList Below(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

// Something of the tool's that keeps files in a base folder, and the files it makes there, named below HOME as
// they lie when the folder's variable is unset.
struct TUse
{
    const char* Variable;
    const char* What;
    std::function<bool()> Run;
    QStringList Made;
};

class RelativeBaseDirTest : public ::testing::Test
{
protected:
    const QString FHome = TestEnvironment::HomeDir();
    std::unique_ptr<TDdeServerConversation> FServer;

    void SetUp() override { TestEnvironment::ResetHome(); }
    void TearDown() override { Clean(); }

    // Ends the server and removes what the uses made, in the test's folders and in the fallbacks below HOME.
    void Clean()
    {
        FServer.reset();
        TOstrelCustomScheme::ResetPlatform();
        for (const char* fallback : {"/.config", "/.local"})
            QDir(FHome + QLatin1String(fallback)).removeRecursively();
        TestEnvironment::ResetHome();
    }

    static bool RegisterScheme()
    {
        TOstrelCustomScheme::SetPlatform({[] { return QStringLiteral("/opt/Tempril/bin/tempril"); }, {}});
        return TOstrelCustomScheme(QStringLiteral("Tempril"), QString()).RegSet();
    }
    static bool MakeProfile() { return !GetLocalAppDataDir(QStringLiteral("Tempril2"), true).isEmpty(); }
    bool ServeHandOver()
    {
        FServer =
            std::make_unique<TDdeServerConversation>(QStringLiteral("relative"), QStringLiteral("Relative"), nullptr);
        return FServer->IsListening();
    }
    // The instance's lock is kept until the process ends.
    static bool CheckForAnInstance() { return !TMutexCheck(QStringLiteral("relative")).AlreadyExists(); }
};
} // namespace

// The base-directory rules ignore a relative folder variable: what would lie below it lies where it does when the
// variable is unset, and nothing is made below the working directory, not even in a folder of that name there. Without
// a runtime folder the hand-over's socket and locks lie in the profile's own private folder, below the test's absolute
// data folder.
TEST_F(RelativeBaseDirTest, ARelativeFolderVariableIsIgnored)
{
    const QString run = QStringLiteral("data/Tempril2/run/");
    const TUse uses[] = {
        {"XDG_CONFIG_HOME", "the scheme's default handler", RegisterScheme, {QStringLiteral(".config/mimeapps.list")}},
        {"XDG_DATA_HOME",
         "the scheme's desktop entry",
         RegisterScheme,
         {QStringLiteral(".local/share/applications/tempril.desktop")}},
        {"XDG_DATA_HOME", "the profile folder", MakeProfile, {QStringLiteral(".local/share/Tempril2")}},
        {"XDG_RUNTIME_DIR",
         "the hand-over's socket and lock",
         [this] { return ServeHandOver(); },
         {run + QStringLiteral("Relative+relative"), run + QStringLiteral("Relative+relative.lock")}},
        {"XDG_RUNTIME_DIR", "the single instance's lock", CheckForAnInstance, {run + QStringLiteral("relative.mutex")}},
    };
    for (const TUse& use : uses) {
        SCOPED_TRACE(testing::Message() << use.Variable << ": " << use.What);
        const QTemporaryDir working;
        ASSERT_TRUE(working.isValid());
        ASSERT_TRUE(QDir(working.path()).mkpath(QStringLiteral("rel/dir")));
        {
            const TScopedWorkingDir inside(working.path());
            ASSERT_TRUE(inside.Entered());
            const TScopedEnv relative(use.Variable, "rel/dir");
            EXPECT_TRUE(use.Run());
        }
        for (const QString& made : use.Made)
            EXPECT_TRUE(QFileInfo::exists(FHome + QLatin1Char('/') + made)) << made.toStdString();
        EXPECT_EQ(Below(working.path()).join(QStringLiteral(", ")).toStdString(), "rel, rel/dir");
        Clean();
    }
}
