/*
 * Checks the helpers that write and read a desktop entry's Exec command: DesktopExecArgument
 * quotes and escapes a program path, DesktopExecProgram takes the program back out of a command,
 * and DesktopEntryValue reads one key from a file's text. The round-trip test ties the first two
 * together, so escaping and unescaping must change in step.
 */
#include "DesktopEntry.h"

#include <gtest/gtest.h>

TEST(DesktopEntryTest, QuotesAndEscapesAnArgumentOnlyAsFarAsTheFileNeeds)
{
    struct Case
    {
        QString Argument;
        QString Expected;
    };
    // A plain path stays bare and a percent is doubled even without quotes; a space, quote,
    // dollar, backtick, tab, parenthesis or empty argument brings quotes, and inside them the tab
    // becomes the key file's two-character escape.
    const Case cases[] = {
        {QStringLiteral("/usr/local/bin/tempril"), QStringLiteral("/usr/local/bin/tempril")},
        {QStringLiteral("/opt/my apps/tempril"), QStringLiteral("\"/opt/my apps/tempril\"")},
        {QStringLiteral("/opt/100%/tempril"), QStringLiteral("/opt/100%%/tempril")},
        {QStringLiteral("/opt/a\"b/$HOME/`x`"), QStringLiteral("\"/opt/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`\"")},
        // A backslash in a quoted argument takes four in the file: quoting doubles it, the key file again.
        {QStringLiteral("/opt/back\\slash"), QStringLiteral("\"/opt/back\\\\\\\\slash\"")},
        {QStringLiteral("/opt/tab\there"), QStringLiteral("\"/opt/tab\\there\"")},
        {QStringLiteral("/opt/it's (new)"), QStringLiteral("\"/opt/it's (new)\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopExecArgument(c.Argument), c.Expected) << c.Argument.toStdString();
}

TEST(DesktopEntryTest, ReadsBackTheProgramOfEveryCommandItWrites)
{
    // Each path, including a newline and non-ASCII letters, must come back unchanged through
    // writing and reading.
    const QString paths[] = {
        QStringLiteral("/usr/bin/tempril"),       QStringLiteral("/opt/my apps/bin/tempril"),
        QStringLiteral("/opt/100% sure/tempril"), QStringLiteral("/opt/\"q\" $x `y` \\z/tempril"),
        QStringLiteral("/opt/line\nbreak/t"),     QString::fromUtf16(u"/opt/\u00E9t\u00E9/tempril"),
    };
    for (const QString& path : paths)
        EXPECT_EQ(DesktopExecProgram(DesktopExecArgument(path) + QStringLiteral(" %u")), path) << path.toStdString();
}

TEST(DesktopEntryTest, ReadsTheProgramOfCommandsWrittenByHand)
{
    struct Case
    {
        QString Exec;
        QString Program;
    };
    // A leading \s is the key file's escaped space and counts as a separator, and an unclosed
    // quote yields an empty program.
    const Case cases[] = {
        {QStringLiteral("  tempril %u"), QStringLiteral("tempril")},
        {QStringLiteral("/opt/x/tempril"), QStringLiteral("/opt/x/tempril")},
        {QStringLiteral("\\s/opt/x/tempril %u"), QStringLiteral("/opt/x/tempril")},
        {QStringLiteral("\"/opt/my apps/tempril\""), QStringLiteral("/opt/my apps/tempril")},
        {QStringLiteral("\"/opt/unclosed %u"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopExecProgram(c.Exec), c.Program) << c.Exec.toStdString();
}

TEST(DesktopEntryTest, FindsAKeyOnlyInTheDesktopEntryGroup)
{
    // Lines before and after the [Desktop Entry] group, commented lines and spaces around the
    // equals sign or value must not affect the result.
    const QByteArray text = "# Exec=commented\n[Other]\nExec=other\n[Desktop Entry]\n# Exec=commented\n"
                            "Exec[de]=localised\n Exec = /bin/right %u \nName=N\n[Desktop Action new]\nExec=action\n";
    EXPECT_EQ(DesktopEntryValue(text, QStringLiteral("Exec")), QStringLiteral("/bin/right %u"));
    EXPECT_EQ(DesktopEntryValue(text, QStringLiteral("Exec[de]")), QStringLiteral("localised"));
    // Keys match case-sensitively.
    EXPECT_EQ(DesktopEntryValue(text, QStringLiteral("exec")), std::nullopt);
    EXPECT_EQ(DesktopEntryValue("[Other]\nExec=x\n", QStringLiteral("Exec")), std::nullopt);
}
