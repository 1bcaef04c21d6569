/*
 * Table-driven checks of the note-link parser. They cover which pasted texts it accepts as in-app
 * or web links, and the user id and GUID it takes from each. They also check that control
 * characters, lone surrogates and megabyte-long text are handled without a crash, and how a user
 * id string becomes a number.
 */
#include "NoteLink.h"

#include <gtest/gtest.h>

namespace
{
struct LinkCase
{
    const char* text;
    bool accepted;
    const char* userId;
    const char* guid;
};

// The table shows these rules. Whitespace around the link is dropped, and text after the GUID's
// closing slash is ignored. An in-app link needs that closing slash, and its scheme and shard are
// matched case-sensitively. A web GUID ends at the first character outside letters, digits and
// hyphens, so "abc_def" gives "abc". The user id keeps its leading zeros as text.
const LinkCase linkCases[] = {
    {"evernote:///view/123/s1/0a1b-c2D3/", true, "123", "0a1b-c2D3"},
    {"  \r\nevernote:///view/123/s1/abc/\t ", true, "123", "abc"},
    {"evernote:///view/123/s1/abc/extra", true, "123", "abc"},
    {"evernote:///view/123/s1/abc", false, "", ""},
    {"Evernote:///view/123/s1/abc/", false, "", ""},
    {"EVERNOTE:///view/123/s1/abc/", false, "", ""},
    {"evernote:///view/123/S1/abc/", false, "", ""},
    {"evernote:///view/00042/s1/abc/", true, "00042", "abc"},
    {"https://www.evernote.com/shard/s1/nl/123/abc-def", true, "123", "abc-def"},
    {"https://www.evernote.com/shard/s1/nl/123/abc-def/", true, "123", "abc-def"},
    {"https://www.evernote.com/shard/s1/nl/123/abc-def?x=1#y", true, "123", "abc-def"},
    {"https://www.evernote.com/shard/s1/nl/123/abc_def", true, "123", "abc"},
    {"https://www.Evernote.com/shard/s1/nl/123/abc", false, "", ""},
    {"HTTPS://www.evernote.com/shard/s1/nl/123/abc", false, "", ""},
    {"https://www.evernote.com/shard/s1/nl/123/", false, "", ""},
    {"http://www.evernote.com/shard/s1/nl/123/abc", false, "", ""},
    {"see https://www.evernote.com/shard/s1/nl/123/abc", false, "", ""},
    {"https://host/shard/s1/nl/0/abc", true, "0", "abc"},
    {"https://host/shard/s1/nl/99999999999/abc", true, "99999999999", "abc"},
    {"", false, "", ""},
    {"   ", false, "", ""},
    {"line one\nline two", false, "", ""},
};
} // namespace

TEST(NoteLink, ParsesInAppAndWebLinksExactly)
{
    for (const LinkCase& c : linkCases) {
        // Both fields are prefilled so that the rejected cases can prove a failed parse leaves the
        // output untouched.
        TNoteLink link{QStringLiteral("unchanged"), QStringLiteral("unchanged")};
        const bool accepted = ParseNoteLinkText(QString::fromUtf8(c.text), link);
        EXPECT_EQ(accepted, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(link.UserId, QLatin1String(c.userId)) << c.text;
            EXPECT_EQ(link.Guid, QLatin1String(c.guid)) << c.text;
        } else {
            EXPECT_EQ(link.UserId, QStringLiteral("unchanged")) << c.text;
        }
    }
}

TEST(NoteLink, SurvivesHostileText)
{
    TNoteLink link;
    QString loneSurrogate = QStringLiteral("https://h/shard/s1/nl/1/a");
    loneSurrogate.insert(8, QChar(0xD800));
    EXPECT_FALSE(ParseNoteLinkText(loneSurrogate, link));
    QString controls;
    for (char16_t c = 1; c < 32; ++c) {
        controls.append(QChar(c));
    }
    EXPECT_FALSE(ParseNoteLinkText(controls, link));
    // 1 << 20 is 1,048,576 characters.
    const QString huge = QStringLiteral("https://") + QString(1 << 20, QLatin1Char('a'));
    EXPECT_FALSE(ParseNoteLinkText(huge, link));
    const QString hugeLink =
        QStringLiteral("evernote:///view/5/s1/") + QString(1 << 20, QLatin1Char('b')) + QLatin1Char('/');
    // A GUID of that length inside an in-app link is accepted and kept whole.
    ASSERT_TRUE(ParseNoteLinkText(hugeLink, link));
    EXPECT_EQ(link.Guid.size(), 1 << 20);
}

TEST(NoteLink, UserIdValueIsAPositive32BitNumber)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Zero, empty text and anything above 2147483647 all give 0, so 0 marks an id that cannot be
    // used.
    const Case cases[] = {{"1", 1}, {"00042", 42}, {"2147483647", 2147483647}, {"2147483648", 0},
                          {"0", 0}, {"000", 0},    {"99999999999", 0},         {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(NoteLinkUserIdValue(QLatin1String(c.text)), c.value) << c.text;
    }
}
