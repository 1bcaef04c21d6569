/*
 * Tests note search on a connected finder, through both the blocking FindNote and a
 * TEvernoteFindNoteThread. SetUp gives the account three notes that hold "receipt" and one that
 * does not. The tests check which filter and result spec reach the fake service, and how pages and
 * offsets chain through FindNoteThreadNext. They also check how a thread reports its end: its
 * OnTerminate handler runs on the thread that serves the test's events, and a failure is kept as
 * FatalException rather than thrown. Other cases check that stopping a search while its call runs
 * keeps the finder alive, and that a handler may free its own thread.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include "ConnectedAccountTest.h"
#include "EvernoteFindNoteThread.h"
#include "EvernoteItem.h"

namespace
{
// The fixture adds search notes on top of ConnectedAccountTest's seeded account, for every test in
// this file.
class NoteSearchTest : public ConnectedAccountTest
{
protected:
    void SetUp() override
    {
        ConnectedAccountTest::SetUp();
        // With the seeded note, three notes hold "receipt"; the search gives them in GUID order.
        for (const char* guid : {"a-1", "a-2"}) {
            service.AddNote(seeded.UserId, FakeData::Note(guid, 0));
        }
        // Built from the same fake data but given another title and content, so no "receipt"
        // search finds it; the totals below never count it.
        evernote::edam::Note other = FakeData::Note("b-1", 0);
        other.__set_title("Shopping list");
        other.__set_content("<en-note>milk</en-note>");
        service.AddNote(seeded.UserId, other);
    }

    // Turns GUID texts into a TStringList with one GUID per line, the form the finder takes as its
    // tag filter.
    static TStringList Tags(std::initializer_list<const char*> guids)
    {
        TStringList list;
        for (const char* guid : guids) {
            list.Add(QLatin1String(guid));
        }
        return list;
    }

    // Runs a search thread to its end, serving this thread's events so that OnTerminate can run.
    static void RunToEnd(TEvernoteFindNoteThread& thread, int& terminations)
    {
        // The count taken before Start keeps a handler that ran for an earlier thread from ending
        // this wait at once.
        const int before = terminations;
        thread.Start();
        // An ASSERT in a void helper returns only from this helper, so on a timeout WaitFor is
        // skipped.
        ASSERT_TRUE(WaitUntil([&] { return terminations > before; }));
        // Waiting for the thread after its handler has run ensures the thread has fully finished
        // before the test reads its results.
        thread.WaitFor();
    }
};
} // namespace

TEST_F(NoteSearchTest, BlankWordsOrNoConnectionAskNothing)
{
    const auto unconnected = Unconnected();
    // Without a connection, FindNote returns nullptr even for words that would match.
    EXPECT_EQ(unconnected->FindNote(QStringLiteral("receipt"), QString(), nullptr, 10, 0), nullptr);
    const auto finder = Connected();
    const std::size_t requests = RequestCount();
    // Empty or whitespace-only words return nullptr before any request; the unchanged RequestCount
    // at the end proves this.
    EXPECT_EQ(finder->FindNote(QString(), QString(), nullptr, 10, 0), nullptr);
    EXPECT_EQ(finder->FindNote(QStringLiteral(" \t\n"), QString(), nullptr, 10, 0), nullptr);

    const TStringList noTags;
    auto thread = finder->FindNoteThread(7, QStringLiteral("  "), QString(), noTags, 10, 0);
    // Start and WaitFor alone suffice here because this test reads results directly and never
    // needs the handler.
    thread->Start();
    thread->WaitFor();
    EXPECT_EQ(thread->FindCount(), 0);
    EXPECT_TRUE(thread->EvernoteItemList().empty());
    EXPECT_EQ(thread->FatalException(), nullptr);
    EXPECT_EQ(RequestCount(), requests);
}

TEST_F(NoteSearchTest, TheFilterCarriesExactlyWhatWasGiven)
{
    const auto finder = Connected();
    const TStringList tags = Tags({"tag-1", "tag-2"});
    // The words " receipt " are sent untrimmed, with offset 3 and a page of 10, as the checks on
    // the first call show.
    ASSERT_NE(finder->FindNote(QStringLiteral(" receipt "), QString(), &tags, 10, 3), nullptr);
    // Sorting settings affect only later calls: the first filter has no order and an ascending set
    // to false.
    finder->SetSorted(true);
    finder->SetSortAsc(true);
    const TStringList noTags;
    // A null notebook still sends notebookGuid set to "", while an empty tag list leaves tagGuids
    // unset.
    ASSERT_NE(finder->FindNote(QStringLiteral("receipt"), QStringLiteral("notebook-1"), &noTags, 5, 0), nullptr);

    // Searches gives each search call the fake service received, in order, with its filter, spec,
    // offset and page size.
    const std::vector<FakeSearchData::Call> calls = service.Searches();
    ASSERT_EQ(calls.size(), 2u);
    const evernote::edam::NoteFilter& first = calls[0].Filter;
    EXPECT_EQ(first.words, " receipt ");
    EXPECT_TRUE(first.__isset.notebookGuid);
    EXPECT_EQ(first.notebookGuid, "");
    EXPECT_EQ(first.tagGuids, (std::vector<std::string>{"tag-1", "tag-2"}));
    EXPECT_FALSE(first.__isset.order);
    EXPECT_TRUE(first.__isset.ascending);
    EXPECT_FALSE(first.ascending);
    EXPECT_TRUE(first.includeAllReadableNotebooks);
    EXPECT_EQ(calls[0].Offset, 3);
    EXPECT_EQ(calls[0].MaxNotes, 10);
    const evernote::edam::NotesMetadataResultSpec& spec = calls[0].Spec;
    EXPECT_TRUE(spec.includeTitle && spec.includeContentLength && spec.includeCreated && spec.includeUpdated &&
                spec.includeUpdateSequenceNum && spec.includeNotebookGuid && spec.includeTagGuids);
    // These three fields are explicitly sent as false rather than left unset, while includeDeleted
    // is not sent at all.
    EXPECT_TRUE(spec.__isset.includeAttributes && spec.__isset.includeLargestResourceMime &&
                spec.__isset.includeLargestResourceSize);
    EXPECT_FALSE(spec.includeAttributes || spec.includeLargestResourceMime || spec.includeLargestResourceSize);
    EXPECT_FALSE(spec.__isset.includeDeleted);

    const evernote::edam::NoteFilter& second = calls[1].Filter;
    EXPECT_EQ(second.notebookGuid, "notebook-1");
    EXPECT_FALSE(second.__isset.tagGuids);
    EXPECT_TRUE(second.__isset.order);
    // Order code 2 is sent only once SetSorted(true) was called.
    EXPECT_EQ(second.order, 2);
    EXPECT_TRUE(second.ascending);
}

TEST_F(NoteSearchTest, ASearchOfTwoPages)
{
    const auto finder = Connected();
    // Records the thread each handler ran on, one entry per page.
    std::vector<Qt::HANDLE> handlerThreads;
    int terminations = 0;
    const TStringList noTags;
    // The arguments are global index 7, the words, no notebook and no tags, then a page of 2 at
    // offset 0.
    auto first = finder->FindNoteThread(7, QStringLiteral("receipt"), QString(), noTags, 2, 0);
    first->SetOnTerminate([&](TEvernoteFindNoteThread&) {
        handlerThreads.push_back(QThread::currentThreadId());
        ++terminations;
    });
    RunToEnd(*first, terminations);
    ASSERT_EQ(first->FatalException(), nullptr);
    EXPECT_EQ(first->FindCount(), 2);
    // On every page here, TotalCount equals offset plus FindCount: 0+2, then 2+1, then 3+0.
    EXPECT_EQ(first->TotalCount(), 2);
    ASSERT_EQ(first->EvernoteItemList().size(), 2u);
    // In GUID order, the seeded note comes before a-1.
    EXPECT_EQ(first->EvernoteItemList()[0]->Guid(), QString::fromStdString(seeded.NoteGuid));
    EXPECT_EQ(first->EvernoteItemList()[1]->Guid(), QStringLiteral("a-1"));
    EXPECT_EQ(first->EvernoteItemList()[1]->AccountName(), QStringLiteral("fakeuser"));
    EXPECT_EQ(first->EvernoteItemList()[1]->UpdateSequenceNum(), 42);

    // The next thread copies the global index and words and starts at offset plus FindCount:
    // 0+2=2.
    auto second = finder->FindNoteThreadNext(*first, 2);
    EXPECT_EQ(second->Offset(), 2);
    EXPECT_EQ(second->GlobalIndex(), 7u);
    EXPECT_EQ(second->Words(), QStringLiteral("receipt"));
    RunToEnd(*second, terminations);
    EXPECT_EQ(second->FindCount(), 1);
    EXPECT_EQ(second->TotalCount(), 3);
    ASSERT_EQ(second->EvernoteItemList().size(), 1u);
    EXPECT_EQ(second->EvernoteItemList()[0]->Guid(), QStringLiteral("a-2"));

    // A page with no notes leads to a next page at the same offset.
    auto third = finder->FindNoteThreadNext(*second, 2);
    RunToEnd(*third, terminations);
    EXPECT_EQ(third->FindCount(), 0);
    EXPECT_EQ(third->TotalCount(), 3);
    // After the empty page at offset 3, the next page stays at 3+0=3.
    EXPECT_EQ(finder->FindNoteThreadNext(*third, 2)->Offset(), 3);

    const Qt::HANDLE uiThread = QCoreApplication::instance()->thread()->currentThreadId();
    // Three equal entries show that each handler ran on this thread, not on a search thread.
    EXPECT_EQ(handlerThreads, std::vector<Qt::HANDLE>(3, uiThread));
}

TEST_F(NoteSearchTest, AFailedCallEndsTheSearchWithItsException)
{
    const auto finder = Connected();
    // The failure is set after connecting, so only the search call itself fails.
    service.SetFailure(FakeFailure::Http500);
    int terminations = 0;
    const TStringList noTags;
    auto thread = finder->FindNoteThread(1, QStringLiteral("receipt"), QString(), noTags, 2, 0);
    thread->SetOnTerminate([&](TEvernoteFindNoteThread&) { ++terminations; });
    RunToEnd(*thread, terminations);
    // The failure is kept on the thread for its owner to read; no items are added.
    EXPECT_NE(thread->FatalException(), nullptr);
    EXPECT_EQ(thread->FindCount(), 0);
    EXPECT_TRUE(thread->EvernoteItemList().empty());
}

TEST_F(NoteSearchTest, ASearchStoppedWhileItsCallRunsAddsNothingAndKeepsItsConnection)
{
    auto finder = Connected();
    // A weak_ptr watches the finder's lifetime without keeping it alive.
    const std::weak_ptr<TEvernoteFinder> watched = finder;
    // The service holds each answer for 300 ms, so Terminate arrives while the call still runs.
    service.SetDelay(std::chrono::milliseconds(300));
    bool handled = false;
    const TStringList noTags;
    auto thread = finder->FindNoteThread(1, QStringLiteral("receipt"), QString(), noTags, 2, 0);
    thread->SetOnTerminate([&](TEvernoteFindNoteThread&) { handled = true; });
    const std::size_t requests = RequestCount();
    thread->Start();
    // The request has arrived; the service answers it once the delay is over.
    ASSERT_TRUE(WaitUntil([&] { return RequestCount() > requests; }));
    // Terminate does not cut the call short; WaitFor below still waits for the answer.
    thread->Terminate();
    // The owner lets go of the connection while the call runs: the search still holds it.
    finder.reset();
    // The running search holds its own reference to the finder.
    EXPECT_FALSE(watched.expired());
    thread->WaitFor();
    // The answer that arrives after Terminate is dropped: no items, zero counts and no exception.
    EXPECT_EQ(thread->FatalException(), nullptr);
    EXPECT_EQ(thread->FindCount(), 0);
    EXPECT_EQ(thread->TotalCount(), 0);
    EXPECT_TRUE(thread->EvernoteItemList().empty());
    // Freeing the thread releases the last reference to the finder.
    thread.reset();
    EXPECT_TRUE(watched.expired());
    // A notice still queued for a freed thread object is dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(handled);
}

TEST_F(NoteSearchTest, AThreadFreedByItsOwnHandlerEndsCleanly)
{
    const auto finder = Connected();
    const TStringList noTags;
    auto owned = finder->FindNoteThread(1, QStringLiteral("receipt"), QString(), noTags, 2, 0);
    std::int32_t seen = -1;
    owned->SetOnTerminate([&](TEvernoteFindNoteThread& thread) {
        seen = thread.FindCount();
        // The handler frees the thread while that thread's own handler is still running.
        owned.reset();
    });
    owned->Start();
    // The wait ends only once the handler has run and cleared owned.
    ASSERT_TRUE(WaitUntil([&] { return !owned; }));
    // Two is a full page: three notes match and the page size is 2.
    EXPECT_EQ(seen, 2);
}
