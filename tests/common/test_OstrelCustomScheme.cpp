#include "OstrelCustomScheme.h"
#include "Registry.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{
struct TShellCall
{
    QString File, Parameters, Operation;
    bool Threaded;
};

class OstrelCustomSchemeTest : public ::testing::Test
{
protected:
    QString FExePath = QStringLiteral("/opt/Tempril/bin/tempril");
    QList<TShellCall> FShellCalls;
    TOstrelCustomScheme FScheme{QStringLiteral("Tempril"), QStringLiteral("https://relay.invalid/start")};

    void SetUp() override
    {
        QFile::remove(TRegistry::DefaultFilePath());
        TOstrelCustomScheme::SetPlatform(
            {[this] { return FExePath; },
             [this](const QString& file, const QString& parameters, bool threaded, const QString& operation) {
                 FShellCalls.append({file, parameters, operation, threaded});
                 return true;
             }});
    }
    void TearDown() override { TOstrelCustomScheme::ResetPlatform(); }

    bool KeyExists(const QString& path) { return TRegistry().OpenKey(path, false); }
};
} // namespace

TEST_F(OstrelCustomSchemeTest, OpensItsPageOnAThreadOfTheShell)
{
    EXPECT_EQ(FScheme.Url(), QStringLiteral("https://relay.invalid/start"));
    FScheme.OpenUrl();
    FScheme.OpenUrl();
    ASSERT_EQ(FShellCalls.size(), 2);
    EXPECT_EQ(FShellCalls[0].File, QStringLiteral("https://relay.invalid/start"));
    EXPECT_EQ(FShellCalls[0].Parameters, QString());
    EXPECT_EQ(FShellCalls[0].Operation, QStringLiteral("open"));
    EXPECT_TRUE(FShellCalls[0].Threaded);
}

TEST_F(OstrelCustomSchemeTest, WritesTheRegistrationLayout)
{
    ASSERT_TRUE(FScheme.RegSet());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Tempril"), false));
    EXPECT_EQ(registry.ReadString(QString()), QStringLiteral("URL:Tempril Protocol"));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("URL Protocol")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("URL Protocol")), QString());
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Tempril\\shell\\open\\command"), false));
    EXPECT_EQ(registry.ReadString(QString()), QStringLiteral("\"/opt/Tempril/bin/tempril\" \"%1\""));
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Tempril\\shell"), false));
    EXPECT_FALSE(registry.ValueExists(QString()));
}

TEST_F(OstrelCustomSchemeTest, RecognisesOnlyARegistrationOfTheRunningExecutable)
{
    EXPECT_FALSE(FScheme.RegExists());
    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_TRUE(FScheme.RegExists());
    FExePath = QStringLiteral("/opt/tempril/BIN/Tempril");
    EXPECT_TRUE(FScheme.RegExists());
    FExePath = QStringLiteral("/home/copy/tempril");
    EXPECT_FALSE(FScheme.RegExists());
    // Only ASCII letters are compared without case.
    FExePath = QString::fromUtf16(u"/opt/\u00C9/tempril");
    ASSERT_TRUE(FScheme.RegSet());
    FExePath = QString::fromUtf16(u"/opt/\u00E9/tempril");
    EXPECT_FALSE(FScheme.RegExists());
}

TEST_F(OstrelCustomSchemeTest, ErasesDeepestFirstAndOnlyAWholeRegistration)
{
    EXPECT_FALSE(FScheme.RegErase());

    ASSERT_TRUE(FScheme.RegSet());
    EXPECT_TRUE(FScheme.RegErase());
    EXPECT_FALSE(KeyExists(QStringLiteral("Tempril")));

    // A scheme key without "shell\open" below it is left alone.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Tempril\\shell"), true));
    EXPECT_FALSE(FScheme.RegErase());
    EXPECT_TRUE(KeyExists(QStringLiteral("Tempril\\shell")));
}

TEST_F(OstrelCustomSchemeTest, ABlankSchemeNameTouchesNothing)
{
    TOstrelCustomScheme blank(QStringLiteral("  "), QString());
    EXPECT_FALSE(blank.RegSet());
    EXPECT_FALSE(blank.RegErase());
    EXPECT_FALSE(QFile::exists(TRegistry::DefaultFilePath()));
}
