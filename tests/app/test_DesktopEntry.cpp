/*
 * Checks the built desktop entry with the system's freedesktop tools. desktop-file-validate must
 * accept it silently, its Exec line must be an absolute path ending in "/tempril %u", and xdg-mime
 * must be able to make it the tempril scheme's default handler. Each test skips when its tool is
 * missing. RunTool runs a program with stdout and stderr merged and returns what it printed.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace
{
const QString DesktopFile = QStringLiteral(TEMPRIL_BINARY_DIR "/app/tempril.desktop");

// If the program crashes, the exit code is reported as -1, so it can never pass as 0. Merged
// channels put stderr warnings into the returned text as well.
QByteArray RunTool(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}
} // namespace

TEST(DesktopEntry, IsValidAndHandsTheAddressAsTheOneParameter)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    int exitCode = 0;
    const QByteArray output = RunTool(validate, {DesktopFile}, &exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    // Output is required to be empty, so even warnings from the validator fail the test.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();

    QFile file(DesktopFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.contains("MimeType=x-scheme-handler/tempril;"));
    const auto exec =
        std::find_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("Exec="); });
    ASSERT_NE(exec, lines.end());
    EXPECT_TRUE(exec->startsWith("Exec=/")) << exec->toStdString();
    EXPECT_TRUE(exec->endsWith("/tempril %u")) << exec->toStdString();
    // Without a " -- " separator, the address is handed as the program's single %u argument.
    EXPECT_FALSE(exec->contains(" -- ")) << exec->toStdString();
}

TEST(DesktopEntry, BecomesTheSchemesDefaultHandler)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(applications + QStringLiteral("/tempril.desktop"));
    ASSERT_TRUE(QFile::copy(DesktopFile, applications + QStringLiteral("/tempril.desktop")));

    int exitCode = 0;
    QByteArray output = RunTool(
        xdgMime,
        {QStringLiteral("default"), QStringLiteral("tempril.desktop"), QStringLiteral("x-scheme-handler/tempril")},
        &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    output = RunTool(xdgMime,
                     {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tempril")},
                     &exitCode);
    EXPECT_EQ(exitCode, 0);
    // The query must return the file name just set as the default handler.
    EXPECT_EQ(output.trimmed(), QByteArray("tempril.desktop"));
}
