/*
 * Tests reading and writing the pattern files. A file is written as a UTF-8 byte order mark
 * followed by the text unchanged. Reading drops the mark and splits at CR LF, LF or CR. Files over
 * PatternFileCap bytes are refused both ways. Compiling skips blank lines and names a bad line by
 * its number. Failures raise ETemprilError or one of its more specific kinds, with a message that
 * names the path or the line.
 */
#include "Errors.h"
#include "PatternFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Returns raw bytes, or an empty array when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The message of the ETemprilError that the call raises; empty when it raises none.
template <typename Call> QString ErrorOf(Call call)
{
    // Exceptions of other types pass through. A call that throws nothing gives an empty string,
    // which contains(path) rejects.
    try {
        call();
    } catch (const ETemprilError& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}
} // namespace

TEST(PatternFile, ReadsAnyLineEndWithOrWithoutByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tempril.date.txt"));
    // A trailing line end adds no empty last line, the blank middle line stays as an empty string,
    // and spaces are kept.
    const QStringList expected{QStringLiteral("(\\d+)年"), QString(), QStringLiteral(" spaced ")};
    // One case each with CR LF, LF and CR, with and without the mark, and one that mixes CR LF
    // with LF.
    for (const QByteArray& data :
         {QByteArray("\xEF\xBB\xBF(\\d+)\xE5\xB9\xB4\r\n\r\n spaced "), QByteArray("(\\d+)\xE5\xB9\xB4\n\n spaced \n"),
          QByteArray("(\\d+)\xE5\xB9\xB4\r\r spaced \r"),
          QByteArray("\xEF\xBB\xBF(\\d+)\xE5\xB9\xB4\r\n\n spaced \r\n")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        file.close();
        EXPECT_EQ(ReadPatternLines(path), expected) << data.toStdString();
    }
}

TEST(PatternFile, MissingEmptyAndMarkOnlyFilesDiffer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tempril.time.txt"));
    // A missing file is nullopt, which differs from a file that holds no lines.
    EXPECT_FALSE(ReadPatternLines(path).has_value());
    WritePatternFile(path, QString());
    // Only the three bytes of the mark, which read back as an empty list.
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(ReadPatternLines(path), QStringList());
}

TEST(PatternFile, WritesTheTextUnchangedAfterTheMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tempril.date.txt"));
    // CR LF is written as it stands, and 時 becomes three UTF-8 bytes.
    WritePatternFile(path, QStringLiteral("a\r\nb時"));
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF"
                                        "a\r\nb\xE6\x99\x82"));
    EXPECT_EQ(ReadPatternLines(path), (QStringList{QStringLiteral("a"), QStringLiteral("b時")}));
    // Writing into a folder that does not exist throws instead of creating it.
    EXPECT_THROW(WritePatternFile(dir.filePath(QStringLiteral("no/such/folder.txt")), QStringLiteral("x")),
                 ETemprilError);
}

// A file of the cap, byte-order mark included, is read and written; one byte more is neither, and the file
// that was there stays.
TEST(PatternFile, NoFileOverTheCapIsReadOrWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tempril.date.txt"));
    // The mark takes 3 bytes and each 'x' takes one, so cap − 3 characters make a file of exactly
    // the cap.
    const QString longest(PatternFileCap - 3, QLatin1Char('x'));
    WritePatternFile(path, longest);
    EXPECT_EQ(QFileInfo(path).size(), PatternFileCap);
    EXPECT_EQ(ReadPatternText(path), longest);

    // One more character makes the cap + 1 bytes; the write is refused with the path in its
    // message.
    EXPECT_TRUE(ErrorOf([&] { WritePatternFile(path, longest + QLatin1Char('x')); }).contains(path));
    EXPECT_EQ(ReadPatternText(path), longest);

    // Appending a byte by hand makes a file of the cap + 1 bytes, which reading must refuse.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write("x"), 1);
    file.close();
    EXPECT_TRUE(ErrorOf([&] { ReadPatternLines(path); }).contains(path));
}

// Only lines that are not blank are compiled, unchanged; a line that does not compile is named by its number
// as an editor counts lines, blank ones included.
TEST(PatternFile, ALineThatDoesNotCompileIsNamedByItsNumber)
{
    // The empty line and the whitespace-only " \t" are skipped, while " (\\d) " keeps its spaces.
    const std::vector<TRegEx> compiled =
        CompilePatternLines({QStringLiteral(" (\\d) "), QString(), QStringLiteral(" \t"), QStringLiteral("x")});
    ASSERT_EQ(compiled.size(), 2u);
    EXPECT_EQ(compiled[0].Pattern(), QStringLiteral(" (\\d) "));
    EXPECT_EQ(compiled[1].Pattern(), QStringLiteral("x"));

    const struct
    {
        QStringList Lines;
        const char* Told;
    } cases[] = {
        {{QStringLiteral("(")}, "line 1: not a valid regular expression: missing closing parenthesis at offset 1"},
        {{QStringLiteral("ok"), QString(), QStringLiteral("  "), QStringLiteral("a{2,1}")},
         "line 4: not a valid regular expression: numbers out of order in {} quantifier at offset 5"},
        {{QStringLiteral("\\"), QStringLiteral("[")},
         "line 1: not a valid regular expression: \\ at end of pattern at offset 1"},
    };
    for (const auto& c : cases) {
        try {
            CompilePatternLines(c.Lines);
            // Reached only when no EPatternLineError was thrown.
            ADD_FAILURE() << c.Lines.join(QLatin1Char('|')).toStdString() << " compiled";
        } catch (const EPatternLineError& error) {
            EXPECT_EQ(error.Message().toStdString(), c.Told);
        }
    }
}

// Whatever stands in a pattern file's place and cannot be read is named with the reason.
TEST(PatternFile, WhatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tempril.date.txt"));
    // A folder takes the file's place, so the path exists but is not a regular file.
    ASSERT_TRUE(QDir().mkpath(path));
    try {
        ReadPatternLines(path);
        ADD_FAILURE() << "a folder was read";
    } catch (const EPatternFileError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot read \"") + path + QStringLiteral("\": not a regular file"));
    }
}
