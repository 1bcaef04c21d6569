/*
 * Tests how a finder fills its notebook and tag lists from the fake service, and how it looks
 * GUIDs and names up in them. It also tests the name-value ordering that sorts those lists. Each
 * test seeds the fake service for the seeded user, takes a finder from Connected() or
 * Unconnected(), refills a list, and then checks its "guid=name" lines and both lookup directions.
 * The lines come sorted by name without regard to case, and a notebook in a stack shows as
 * "stack/name". The failure cases check that no request is sent without a connection, and that a
 * failed refill empties the list.
 */
#include <gtest/gtest.h>

#include "ConnectedAccountTest.h"
#include "NameValueOrder.h"

namespace
{
// Always marks guid and name as set, but marks the stack as set only when its text is non-empty.
// The default "" therefore gives a notebook without a stack, whose line shows the bare name.
evernote::edam::Notebook Notebook(const char* guid, const char* name, const char* stack = "")
{
    evernote::edam::Notebook notebook;
    notebook.__set_guid(guid);
    notebook.__set_name(name);
    // Reads the first character, so stack must not be null; an empty text skips __set_stack.
    if (*stack) {
        notebook.__set_stack(stack);
    }
    return notebook;
}

// Builds a tag with only guid and name set; tests that need a parent set parentGuid themselves.
evernote::edam::Tag Tag(const char* guid, const char* name)
{
    evernote::edam::Tag tag;
    tag.__set_guid(guid);
    tag.__set_name(name);
    return tag;
}

// Gives the lines of a TStringList as a QStringList, so whole lists and single lines compare with
// Qt's operators.
QStringList Lines(const TStringList& list)
{
    return list.Lines();
}

using NoteListsTest = ConnectedAccountTest;
} // namespace

TEST_F(NoteListsTest, WithoutAConnectionNothingIsAskedAndTheListsStayEmpty)
{
    // A notebook is seeded so that the empty list proves the finder never asked, not that the
    // account was empty.
    service.AddNotebook(seeded.UserId, Notebook("nb-1", "Inbox"));
    const auto finder = Unconnected();
    EXPECT_FALSE(finder->UpdateNotebookList());
    EXPECT_FALSE(finder->UpdateTagList());
    EXPECT_EQ(finder->NotebookList().Count(), 0);
    EXPECT_EQ(finder->Guid2NotebookName(QStringLiteral("nb-1")), QString());
    EXPECT_EQ(finder->TagName2Guid(QStringLiteral("x")), QString());
    // RequestCount counts requests that reached the fake service, so zero shows that every call
    // above returned without sending anything.
    EXPECT_EQ(RequestCount(), 0u);

    // Built on the expired token, this finder does send its probe, which fails, so InitUpdate
    // returns false.
    TEvernoteFinder expired(QString::fromStdString(seeded.ExpiredToken), StoreUrl());
    EXPECT_FALSE(expired.InitUpdate());
    // Only the probe: a connection that failed asks for no list.
    EXPECT_EQ(RequestCount(), 1u);
}

TEST_F(NoteListsTest, NotebooksAreListedByDisplayNameOncePerGuid)
{
    service.AddNotebook(seeded.UserId, Notebook("nb-1", "Plans", "Work"));
    service.AddNotebook(seeded.UserId, Notebook("nb-2", "inbox"));
    service.AddNotebook(seeded.UserId, Notebook("nb-3", "Archive"));
    // "NB-2" differs from "nb-2" only in case, yet it replaces that line:
    // Guid2NotebookName("nb-2") below finds "Inbox", so GUIDs match without regard to case.
    service.AddNotebook(seeded.UserId, Notebook("NB-2", "Inbox")); // the same GUID again replaces the line
    service.AddNotebook(seeded.UserId, Notebook("nb-4", ""));      // no name, no line
    service.AddNotebook(seeded.UserId, Notebook("nb-3", "", ""));  // an empty name removes the line
    service.AddNotebook(seeded.UserId, Notebook("", "No GUID"));   // no line without a GUID
    service.AddNotebook(seeded.UserId, Notebook("nb=6", "Odd"));   // nor for a GUID no line's name can hold
    service.AddNotebook(seeded.UserId, Notebook("nb-5", "inbox"));
    const auto finder = Connected();
    ASSERT_TRUE(finder->UpdateNotebookList());

    const QStringList lines = Lines(finder->NotebookList());
    // Trace of the nine additions: NB-2 replaces nb-2, nb-3 is removed, and nb-4, the GUID-less
    // notebook and "nb=6" add nothing. That leaves NB-2, nb-5 and nb-1.
    ASSERT_EQ(lines.size(), 3);
    // Inbox and inbox compare equal without regard to case: their order is not defined.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.begin() + 2),
              (QSet<QString>{QStringLiteral("NB-2=Inbox"), QStringLiteral("nb-5=inbox")}));
    // "Work/Plans" sorts after both inbox lines because "w" follows "i" when case is ignored.
    EXPECT_EQ(lines[2], QStringLiteral("nb-1=Work/Plans"));

    EXPECT_EQ(finder->Guid2NotebookName(QStringLiteral("nb-2")), QStringLiteral("Inbox"));
    EXPECT_EQ(finder->Guid2NotebookName(QStringLiteral("nb-3")), QString());
    // A name lookup is exact and case-sensitive, as the next two lines show: the bare "Plans" and
    // the lowercase "work/plans" find nothing.
    EXPECT_EQ(finder->NotebookName2Guid(QStringLiteral("Work/Plans")), QStringLiteral("nb-1"));
    EXPECT_EQ(finder->NotebookName2Guid(QStringLiteral("Plans")), QString());
    EXPECT_EQ(finder->NotebookName2Guid(QStringLiteral("work/plans")), QString());
    // The exact match picks nb-5's "inbox" over NB-2's "Inbox".
    EXPECT_EQ(finder->NotebookName2Guid(QStringLiteral("inbox")), QStringLiteral("nb-5"));
    EXPECT_EQ(finder->NotebookName2Guid(QString()), QString());
}

TEST_F(NoteListsTest, TagsAreListedFlatAndTheLastOfEqualNamesWins)
{
    service.AddTag(seeded.UserId, Tag("t-1", "beta"));
    service.AddTag(seeded.UserId, Tag("t-2", "Alpha"));
    service.AddTag(seeded.UserId, Tag("t-3", "alpha"));
    // This tag has a parent, yet its line below is plain "t-4=gamma", with no path in front of the
    // name.
    evernote::edam::Tag child = Tag("t-4", "gamma");
    child.__set_parentGuid("t-1");
    service.AddTag(seeded.UserId, child);
    for (const char* guid : {"t-5", "t-6", "t-7"}) {
        service.AddTag(seeded.UserId, Tag(guid, "delta"));
    }
    const auto finder = Connected();
    // InitUpdate alone also fills the tag list.
    ASSERT_TRUE(finder->InitUpdate());

    const QStringList lines = Lines(finder->TagList());
    // Seven tags give seven lines: Alpha and alpha, then beta at index 2, the three delta lines at
    // 3 to 5, and gamma at 6.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], QStringLiteral("t-1=beta"));
    EXPECT_EQ(lines[6], QStringLiteral("t-4=gamma"));
    EXPECT_EQ(finder->Guid2TagName(QStringLiteral("T-4")), QStringLiteral("gamma"));
    // Both spellings are found exactly; of several lines with one name, the last one wins.
    EXPECT_EQ(finder->TagName2Guid(QStringLiteral("Alpha")), QStringLiteral("t-2"));
    EXPECT_EQ(finder->TagName2Guid(QStringLiteral("alpha")), QStringLiteral("t-3"));
    // Which of t-5, t-6 and t-7 sorts last among the equal names is not fixed, so the expected
    // GUID is read from lines[5], the last delta line.
    EXPECT_EQ(finder->TagName2Guid(QStringLiteral("delta")), lines[5].section(QLatin1Char('='), 0, 0));
}

TEST_F(NoteListsTest, AFailedRefillLeavesTheListEmpty)
{
    service.AddTag(seeded.UserId, Tag("t-1", "beta"));
    const auto finder = Connected();
    ASSERT_TRUE(finder->UpdateTagList());
    ASSERT_EQ(finder->TagList().Count(), 1);
    // From here on, the fake service answers with HTTP 500.
    service.SetFailure(FakeFailure::Http500);
    EXPECT_FALSE(finder->UpdateTagList());
    // The failed refill drops the earlier line rather than keeping the old list.
    EXPECT_EQ(finder->TagList().Count(), 0);
    EXPECT_EQ(finder->Guid2TagName(QStringLiteral("t-1")), QString());
}

TEST(NameValueOrder, ComparesTheValuesWithoutRegardToCase)
{
    TStringList list;
    for (const char* line : {"1=b", "2=B", "3=a", "4", "5=x=y"}) {
        list.Add(QLatin1String(line));
    }
    // "b" and "B" compare equal, so the result is zero.
    EXPECT_EQ(CompareValueText(list, 0, 1), 0);
    EXPECT_LT(CompareValueText(list, 2, 0), 0);
    EXPECT_GT(CompareValueText(list, 0, 3), 0); // a line without "=" has the empty value
    EXPECT_GT(CompareValueText(list, 4, 0), 0); // the value runs from the first "="
    // The ascending sort gives "4" (empty value), "3=a", then "1=b" and "2=B" in an order the test
    // does not check, and finally "5=x=y".
    SortByValueText(list);
    EXPECT_EQ(list.Strings(0), QStringLiteral("4"));
    EXPECT_EQ(list.Strings(1), QStringLiteral("3=a"));
    EXPECT_EQ(list.Strings(4), QStringLiteral("5=x=y"));
}
