/*
 * Tests the string helpers: emptiness with optional trimming, replacement by case and scope,
 * random strings drawn from an alphabet, and choosing between two strings.
 */
#include "StringRoutines.h"

#include <gtest/gtest.h>

TEST(StringRoutines, EmptinessWithAndWithoutTrimming)
{
    EXPECT_TRUE(IsEmptyString(QStringLiteral("  "), true));
    EXPECT_FALSE(IsEmptyString(QStringLiteral("  "), false));
    EXPECT_TRUE(IsEmptyString(QStringLiteral("\t"), true));
    EXPECT_TRUE(IsEmptyString(QString(), false));
    EXPECT_TRUE(IsNotEmptyString(QStringLiteral(" a "), true));
    // Only characters up to U+0020 are trimmed; a no-break space stays.
    EXPECT_TRUE(IsNotEmptyString(QString(QChar(0x00A0)), true));
    // The leading CR, LF and space and the trailing control character 0x01 are all cut.
    EXPECT_EQ(TrimText(QStringLiteral("\r\n x y\x01")), QStringLiteral("x y"));
}

TEST(StringRoutines, StrReplaceCaseAndScope)
{
    struct Case
    {
        bool caseSensitive, all;
        const char* expected;
    };
    // Worked on aAa, replacing a with b: case-sensitive first-only gives bAa, case-insensitive all
    // gives bbb, and not-all stops after the match at index 0 either way.
    const Case cases[] = {{true, false, "bAa"}, {false, true, "bbb"}, {true, true, "bAb"}, {false, false, "bAa"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StrReplace(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("b"), c.caseSensitive, c.all),
                  QLatin1String(c.expected));
    }
    // Replaced text is not searched again.
    EXPECT_EQ(StrReplace(QStringLiteral("aa"), QStringLiteral("a"), QStringLiteral("aa"), true, true),
              QStringLiteral("aaaa"));
}

TEST(StringRoutines, RandomStringDrawsFromTheAlphabet)
{
    EXPECT_EQ(RandomString(0, QStringLiteral("ab")), QString());
    EXPECT_EQ(RandomString(-3, QStringLiteral("ab")), QString());
    EXPECT_EQ(RandomString(4, QStringLiteral("x")), QStringLiteral("xxxx"));
    // Negative lengths and an empty alphabet both give an empty string.
    EXPECT_EQ(RandomString(4, QString()), QString());
    const QString drawn = RandomString(2000, QStringLiteral("ab"));
    EXPECT_EQ(drawn.size(), 2000);
    // The bounds are loose: 2000 draws from two letters average 1000 each.
    EXPECT_GT(drawn.count(QLatin1Char('a')), 800);
    EXPECT_GT(drawn.count(QLatin1Char('b')), 800);
}

TEST(StringRoutines, IfThenStr)
{
    EXPECT_EQ(IfThenStr(true, QStringLiteral("y"), QStringLiteral("n")), QStringLiteral("y"));
    EXPECT_EQ(IfThenStr(false, QStringLiteral("y"), QStringLiteral("n")), QStringLiteral("n"));
}
