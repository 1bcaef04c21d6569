/*
 * Checks the framing of a request as bytes: Encode ends each line with CR LF and the whole with
 * one NUL. Parse reports Incomplete until that NUL arrives, Complete with the lines once it has,
 * and TooLarge past DdeRequest::MaxBytes. SplitLines accepts CR, LF or CR LF as a break.
 */
#include "DdeRequest.h"

#include <gtest/gtest.h>

TEST(DdeRequest, EndsEveryLineWithCrLfAndTheWholeWithOneNul)
{
    // The length is given because the bytes hold a NUL: 15 + 2 + 9 + 2 + 1 = 29.
    EXPECT_EQ(DdeRequest::Encode({QStringLiteral("tempril://x?a=1"), QStringLiteral("two words")}),
              QByteArray("tempril://x?a=1\r\ntwo words\r\n\0", 29));
    EXPECT_EQ(DdeRequest::Encode({}), QByteArray("\0", 1));
    // The accented letter becomes its two UTF-8 bytes.
    EXPECT_EQ(DdeRequest::Encode({QString::fromUtf16(u"\u00E9")}), QByteArray("\xC3\xA9\r\n\0", 5));
}

TEST(DdeRequest, TellsIncompleteFromCompleteAndTooLarge)
{
    using DdeRequest::TState;
    EXPECT_EQ(DdeRequest::Parse(QByteArray()).State, TState::Incomplete);
    EXPECT_EQ(DdeRequest::Parse(QByteArray("line\r\n")).State, TState::Incomplete);

    // Whatever follows the NUL is not read as a further line.
    const DdeRequest::TParsed complete = DdeRequest::Parse(QByteArray("a\r\nb\r\n\0trailing", 16));
    EXPECT_EQ(complete.State, TState::Complete);
    EXPECT_EQ(complete.Lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    const DdeRequest::TParsed empty = DdeRequest::Parse(QByteArray("\0", 1));
    EXPECT_EQ(empty.State, TState::Complete);
    EXPECT_TRUE(empty.Lines.isEmpty());

    // MaxBytes includes the NUL: MaxBytes - 1 bytes plus the NUL is complete. MaxBytes bytes
    // without a NUL are too large already, whether or not a NUL follows.
    QByteArray largest(DdeRequest::MaxBytes - 1, 'x');
    EXPECT_EQ(DdeRequest::Parse(largest).State, TState::Incomplete);
    EXPECT_EQ(DdeRequest::Parse(largest + '\0').State, TState::Complete);
    EXPECT_EQ(DdeRequest::Parse(largest + 'x').State, TState::TooLarge);
    EXPECT_EQ(DdeRequest::Parse(largest + 'x' + '\0').State, TState::TooLarge);
}

TEST(DdeRequest, SplitsAtEveryKindOfLineBreak)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    // A final break adds no empty line, and CR LF is one break, but LF followed by CR is two, with
    // an empty line between them.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("\r\n"), {QString()}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\n\r\nb\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\nb\rc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DdeRequest::SplitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(DdeRequest, ReadsBytesThatAreNoValidTextWithoutLosingTheLineStructure)
{
    const DdeRequest::TParsed parsed = DdeRequest::Parse(QByteArray("\xFF\xFE\r\nok\r\n\0", 9));
    ASSERT_EQ(parsed.State, DdeRequest::TState::Complete);
    ASSERT_EQ(parsed.Lines.size(), 2);
    EXPECT_EQ(parsed.Lines[1], QStringLiteral("ok"));
}
