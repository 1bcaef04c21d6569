/*
 * Tests TRegEx against its stated rules. Offsets and lengths are in UTF-16 units, anchors and dot
 * respect every Unicode line end, shorthand classes are ASCII-only, and matching is case-sensitive
 * by default. Empty matches are never reported, scanning goes left to right without overlap, and
 * group counts are checked. Bad patterns, invalid subjects and runaway backtracking raise
 * ERegexError. TRegExSubject checks a text once so it can be searched many times, and its UTF-8
 * form must give the same matches as the converted UTF-16 text.
 */
#include "Errors.h"
#include "RegEx.h"

#include <gtest/gtest.h>

namespace
{
QString U(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QStringList Values(const QList<TRegEx::TMatch>& matches)
{
    QStringList values;
    for (const TRegEx::TMatch& m : matches)
        values.append(m.Value);
    return values;
}

QList<qsizetype> Indexes(const QList<TRegEx::TMatch>& matches)
{
    QList<qsizetype> indexes;
    for (const TRegEx::TMatch& m : matches)
        indexes.append(m.Index);
    return indexes;
}
} // namespace

TEST(RegEx, CountsOffsetsInUtf16UnitsAndTakesNonBmpAsOneCharacter)
{
    // U+1F600 takes two UTF-16 units.
    const QString subject = U(u"\U0001F600a1\U0001F600b22");
    const QList<TRegEx::TMatch> digits = TRegEx(QStringLiteral("\\d+")).Matches(subject);
    EXPECT_EQ(Values(digits), (QStringList{QStringLiteral("1"), QStringLiteral("22")}));
    // The smiley fills units 0-1, so 'a' is at 2 and '1' at 3; the second smiley fills 4-5, 'b' is
    // at 6, and '22' starts at 7.
    EXPECT_EQ(Indexes(digits), (QList<qsizetype>{3, 7}));

    const auto dot = TRegEx(QStringLiteral("a(.)b")).Match(U(u"xa\U0001F600b"));
    ASSERT_TRUE(dot.has_value());
    EXPECT_EQ(dot->Index, 1);
    // The match covers 'a', the two-unit smiley and 'b', which is 4 units from index 1, while the
    // dot consumed a single character.
    EXPECT_EQ(dot->Length, 4);
    EXPECT_EQ(dot->Groups[1].Index, 2);
    EXPECT_EQ(dot->Groups[1].Length, 2);
    EXPECT_EQ(dot->Groups[1].Value, U(u"\U0001F600"));
}

TEST(RegEx, AnchorsReferToTheWholeSubjectWithAnyUnicodeLineEnd)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* subject;
        bool matches;
    };
    // Two line ends at the end make c$ fail, because only one final line end may follow, and \r\n
    // counts as one. ^ never matches after an inner line end. The dot matches none of the line-end
    // characters, U+0085 and U+2028 included.
    const Case cases[] = {
        {u"c$", u"abc", true},
        // Without multi-line mode $ still matches before a line end that ends the subject, whichever it is.
        {u"c$", u"abc\n", true},
        {u"c$", u"abc\r\n", true},
        {u"c$", u"abc\r", true},
        {u"c$", u"abc\u2028", true},
        {u"c$", u"abc\u0085", true},
        {u"c$", u"abc\ndef", false},
        {u"c$", u"abc\u2028def", false},
        {u"c$", u"abc\n\n", false},
        {u"^a", u"abc", true},
        {u"^d", u"abc\ndef", false},
        {u"^d", u"abc\u2029def", false},
        {u"a.b", u"a b", true},
        {u"a.b", u"a\rb", false},
        {u"a.b", u"a\nb", false},
        {u"a.b", u"a\u2028b", false},
        {u"a.b", u"a\u0085b", false},
    };
    for (const Case& c : cases) {
        const TRegEx regex(U(c.pattern));
        EXPECT_EQ(regex.Match(U(c.subject)).has_value(), c.matches)
            << QString(U(c.pattern) + QStringLiteral(" on ") + U(c.subject)).toStdString();
    }
}

TEST(RegEx, ShorthandClassesAndRangesMatchAsciiOnly)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* subject;
        bool matches;
    };
    // Digits, letters and spaces from outside ASCII, which Unicode-aware classes would accept,
    // must all fail. This holds for an explicit [0-9] range as well as for \d.
    const Case cases[] = {
        {u"\\d", u"7", true},         {u"\\d", u"\u0667", false}, // Arabic-Indic seven
        {u"\\d", u"\u06F7", false},                               // extended Arabic-Indic seven
        {u"\\d", u"\uFF17", false},                               // fullwidth seven
        {u"[0-9]", u"\uFF17", false}, {u"\\w", u"_", true},       {u"\\w", u"\u00E9", false},
        {u"\\w", u"\u5E74", false},   {u"\\s", u"\t", true},      {u"\\s", u"\u3000", false}, // ideographic space
        {u"\\s", u"\u00A0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRegEx(U(c.pattern)).Match(U(c.subject)).has_value(), c.matches)
            << QString(U(c.pattern) + QStringLiteral(" on ") + U(c.subject)).toStdString();
    }
}

TEST(RegEx, IsCaseSensitiveUnlessAsked)
{
    EXPECT_FALSE(TRegEx(QStringLiteral("tempril")).Match(QStringLiteral("TEMPRIL")).has_value());
    // The second constructor argument turns on caseless matching, and it folds non-ASCII letters
    // such as é and É too.
    EXPECT_TRUE(TRegEx(QStringLiteral("tempril"), true).Match(QStringLiteral("TEMPRIL")).has_value());
    EXPECT_TRUE(TRegEx(U(u"\u00E9t\u00E9"), true).Match(U(u"\u00C9T\u00C9")).has_value());
}

TEST(RegEx, NeverReportsAnEmptyMatch)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* subject;
        QStringList values;
        QList<qsizetype> indexes;
    };
    // On baaca, a* would match empty at 0, 2 and 5; those are dropped, leaving aa at 1 and a at 4.
    // The lazy a*? gives one a at 0 and one at 1. Patterns that can only match empty, such as \b
    // and a bare lookahead, give no matches. The empty branch of |b gives way to b at 1 and 2.
    const Case cases[] = {
        {u"a*", u"baaca", {QStringLiteral("aa"), QStringLiteral("a")}, {1, 4}},
        {u"a*?", u"aa", {QStringLiteral("a"), QStringLiteral("a")}, {0, 1}},
        {u"x?", u"abc", {}, {}},
        {u"x?", u"", {}, {}},
        {u"\\b", u"one two", {}, {}},
        {u"(?=a)", u"aaa", {}, {}},
        {u"|b", u"abb", {QStringLiteral("b"), QStringLiteral("b")}, {1, 2}},
    };
    for (const Case& c : cases) {
        const QList<TRegEx::TMatch> matches = TRegEx(U(c.pattern)).Matches(U(c.subject));
        EXPECT_EQ(Values(matches), c.values) << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(Indexes(matches), c.indexes) << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(RegEx, TakesMatchesLeftToRightWithoutOverlapEachSearchSeeingTheTextBefore)
{
    // After aa at 0 the next search starts at 2, so aa at 1 is never reported, and the lone a at 4
    // is left over.
    EXPECT_EQ(Indexes(TRegEx(QStringLiteral("aa")).Matches(QStringLiteral("aaaaa"))), (QList<qsizetype>{0, 2}));
    // A later search starts where the previous match ended but still looks behind it.
    EXPECT_EQ(Indexes(TRegEx(QStringLiteral("(?<=a)b")).Matches(QStringLiteral("abab"))), (QList<qsizetype>{1, 3}));
    // \bx finds x at 0 but not at 1, because no word boundary lies between two x's; the second
    // result is the x at 3.
    EXPECT_EQ(Values(TRegEx(QStringLiteral("\\bx")).Matches(QStringLiteral("xx x"))),
              (QStringList{QStringLiteral("x"), QStringLiteral("x")}));
    const auto first = TRegEx(QStringLiteral("\\d")).Match(QStringLiteral("a1b2"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Value, QStringLiteral("1"));
    EXPECT_FALSE(TRegEx(QStringLiteral("\\d")).Match(QStringLiteral("abc")).has_value());
}

TEST(RegEx, GroupCountEndsAtTheHighestGroupThatTookPart)
{
    const TRegEx time(QStringLiteral("(\\d+):(\\d+)(?::(\\d+))?"));
    // GroupCount counts group 0, the whole match, plus the three capture groups.
    EXPECT_EQ(time.GroupCount(), 4);

    const QList<TRegEx::TMatch> matches = time.Matches(QStringLiteral("7:05 and 7:05:09"));
    ASSERT_EQ(matches.size(), 2);
    // In 7:05 the optional third group took no part and is the last one, so only groups 0 to 2 are
    // reported and GroupValue(3) gives an empty string.
    EXPECT_EQ(matches[0].GroupCount(), 3);
    EXPECT_EQ(matches[0].GroupValue(2), QStringLiteral("05"));
    EXPECT_EQ(matches[0].GroupValue(3), QString());
    EXPECT_EQ(matches[1].GroupCount(), 4);
    EXPECT_EQ(matches[1].GroupValue(3), QStringLiteral("09"));
    // "7:05 and " is 9 units, so the second match starts at 9, and its seconds after "7:05:" sit
    // at 9 + 5 = 14.
    EXPECT_EQ(matches[1].Groups[3].Index, 14);

    // A group in the middle that took no part is listed, unset.
    const auto middle = TRegEx(QStringLiteral("(x)?(y)")).Match(QStringLiteral("y"));
    ASSERT_TRUE(middle.has_value());
    // Group 2 took part, so the count reaches 3 and takes in the unset group 1 before it.
    EXPECT_EQ(middle->GroupCount(), 3);
    EXPECT_FALSE(middle->Groups[1].Success);
    EXPECT_EQ(middle->Groups[1].Index, -1);
    EXPECT_TRUE(middle->Groups[1].Value.isEmpty());
    EXPECT_TRUE(middle->Groups[2].Success);

    // A repeated group holds its last capture.
    const auto repeated = TRegEx(QStringLiteral("(\\d)+")).Match(QStringLiteral("123"));
    ASSERT_TRUE(repeated.has_value());
    // The whole of 123 matches, and group 1 keeps the 3 it captured last, at index 2.
    EXPECT_EQ(repeated->GroupValue(1), QStringLiteral("3"));
    EXPECT_EQ(repeated->Groups[1].Index, 2);
}

TEST(RegEx, MatchesPatternsWithCharactersOutsideAscii)
{
    // The pattern accepts /, - or one particular non-ASCII character as each separator, and it
    // takes an optional non-ASCII character at the end.
    const TRegEx date(U(u"(20[0-9]{2})[\\/\u5E74\\-](0?[1-9]|1[0-2])[\\/\u6708\\-](0[1-9]|[12][0-9]|3[01])\u65E5?"));
    const QList<TRegEx::TMatch> matches = date.Matches(U(u"\u64AE\u5F71 2021\u5E744\u670816\u65E5, 2021/4/05"));
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].Value, U(u"2021\u5E744\u670816\u65E5"));
    // Two BMP characters and a space come before the first date, each one unit, so it starts at 3.
    EXPECT_EQ(matches[0].Index, 3);
    EXPECT_EQ((QStringList{matches[0].GroupValue(1), matches[0].GroupValue(2), matches[0].GroupValue(3)}),
              (QStringList{QStringLiteral("2021"), QStringLiteral("4"), QStringLiteral("16")}));
    EXPECT_EQ(matches[1].Value, QStringLiteral("2021/4/05"));
}

TEST(RegEx, APatternThatDoesNotCompileRaisesWithMessageAndOffset)
{
    // In turn: an unclosed group, a reversed range, reversed quantifier bounds, a trailing
    // backslash and a duplicate group name.
    for (const QString& pattern : {QStringLiteral("(abc"), QStringLiteral("[z-a]"), QStringLiteral("a{2,1}"),
                                   QStringLiteral("\\"), QStringLiteral("(?<n>a)(?<n>b)")}) {
        try {
            TRegEx regex(pattern);
            ADD_FAILURE() << "compiled: " << pattern.toStdString();
        } catch (const ERegexError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("at offset"))) << e.Message().toStdString();
        }
    }
    try {
        TRegEx regex(QStringLiteral("ab(c"));
        ADD_FAILURE() << "compiled";
    } catch (const ERegexError& e) {
        // ab(c is four units long, and the reported offset is 4, the end of the pattern.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("at offset 4"))) << e.Message().toStdString();
    }
}

TEST(RegEx, AnInvalidUtf16SubjectRaisesInsteadOfMatching)
{
    const TRegEx digits(QStringLiteral("\\d"));
    QString loneHigh = QStringLiteral("1a");
    // 0xD800 is a high surrogate with no low one after it; in the second subject 0xDC00 is a low
    // surrogate with no high one before it.
    loneHigh.append(QChar(0xD800)).append(QStringLiteral("b2"));
    QString loneLow = QStringLiteral("12");
    loneLow.append(QChar(0xDC00));

    for (const QString& subject : {loneHigh, loneLow}) {
        EXPECT_THROW(digits.Matches(subject), ERegexError);
        EXPECT_THROW(digits.Match(subject), ERegexError);
    }
    try {
        digits.Matches(loneHigh);
        ADD_FAILURE() << "matched";
    } catch (const ERegexError& e) {
        // The lone high surrogate is unit 2 of "1a?b2", and the error gives that offset rather
        // than that of a later unit.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("at offset 2"))) << e.Message().toStdString();
    }
}

TEST(RegEx, ABacktrackingExplosionRaisesInsteadOfHanging)
{
    const TRegEx explosive(QStringLiteral("(a+)+$"));
    // Nested quantifiers over 40 a's followed by b give exponentially many ways to split the run
    // before $ fails. The search must stop at a limit and throw.
    EXPECT_THROW(explosive.Matches(QString(40, QLatin1Char('a')) + QStringLiteral("b")), ERegexError);
}

TEST(RegEx, FindsEveryMatchInALongText)
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("line %1 at 12:%2\r\n").arg(i).arg(i % 60, 2, 10, QLatin1Char('0'));
    // Each line holds one time, 12:MM with minutes i mod 60. The last line, 4999, gives 4999 mod
    // 60 = 19, so the last match is 12:19.
    const QList<TRegEx::TMatch> matches = TRegEx(QStringLiteral("([0-2]?[0-9])[:]([0-5]?[0-9])")).Matches(text);
    ASSERT_EQ(matches.size(), 5000);
    EXPECT_EQ(matches.last().Value, QStringLiteral("12:19"));
}

TEST(RegExSubject, CheckedOnceAndSearchedLikeThePlainText)
{
    const QString text = QStringLiteral("a1 \U0001F600 b22 c333");
    const TRegEx pattern(QStringLiteral("\\d+"));
    const TRegExSubject subject(text);
    const QList<TRegEx::TMatch> plain = pattern.Matches(text);
    // Searching the pre-checked subject must give the same values and offsets as searching the
    // plain string.
    const QList<TRegEx::TMatch> checked = pattern.Matches(subject);
    ASSERT_EQ(checked.size(), 3);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(checked[i].Value, plain[i].Value);
        EXPECT_EQ(checked[i].Index, plain[i].Index);
    }
    for (const QChar lone : {QChar(0xD800), QChar(0xDC00)}) {
        EXPECT_THROW(TRegExSubject(QStringLiteral("ab") + lone + QStringLiteral("c")), ERegexError);
    }
    // A high surrogate at the very end, with nothing after it, is refused as well.
    EXPECT_THROW(TRegExSubject(QStringLiteral("end") + QChar(0xD83D)), ERegexError);
}

namespace
{
// Every match a visit reports, as its group texts joined by "|" (unset groups as "-").
QStringList Visited(const TRegEx& regex, const TRegExSubject& subject)
{
    QStringList found;
    // Group 0 is included, so each entry starts with the whole match text; the group values are
    // views turned into QString here.
    regex.VisitMatches(subject, [&found](const TRegEx::TMatchView& match) {
        QStringList groups;
        for (int n = 0; n < match.GroupCount(); ++n)
            groups.append(match.GroupValue(n).toString());
        found.append(groups.join(u'|'));
    });
    return found;
}
} // namespace

// UTF-8 bytes searched where they lie give what the same bytes converted to UTF-16 give: characters outside
// the basic plane, line ends, empty matches, \K and \C (no UTF-8 form) included; malformed bytes are no
// UTF-8 subject at all, and a leading byte-order mark is skipped as the conversion skips it.
TEST(RegEx, Utf8SubjectsMatchLikeTheirUtf16Conversion)
{
    const char* subject = "\xEF\xBB\xBF"
                          "a1 \xF0\x9F\x98\x80"
                          "22\xE3\x80\x80z\r\n"
                          "\xE5\xB9\xB4"
                          "333\xC2\x85x4$";
    // The patterns cover anchors at line ends, empty matches, \K, single-unit \C, inline case
    // folding, a non-ASCII literal and \R. Each result taken from the UTF-8 bytes is compared with
    // the result from the UTF-16 conversion.
    const char16_t* patterns[] = {u"\\d+", u"(\\d)(\\d)?", u"^a|x\\d$|z$", u"\\w*",         u"(?=\\d)\\K", u"a\\C",
                                  u".(.)", u"\\s+",        u"(?i)A(\\d)",  u"年(\\d+)(x)?", u"\\R"};
    for (const char16_t* pattern : patterns) {
        const TRegEx regex(QString::fromUtf16(pattern));
        // FromUtf8 returns no value for malformed input, so a value must be present here.
        const std::optional<TRegExSubject> bytes = TRegExSubject::FromUtf8(subject);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(Visited(regex, *bytes), Visited(regex, TRegExSubject(QString::fromUtf8(subject))))
            << QString::fromUtf16(pattern).toStdString();
    }
    // Each of these byte strings is refused as a whole rather than given as a partial subject.
    for (const char* malformed : {"\xFF", "a\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x80", "\x80"})
        EXPECT_FALSE(TRegExSubject::FromUtf8(malformed).has_value()) << malformed;
}
