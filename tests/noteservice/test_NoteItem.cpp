/*
 * Tests TEvernoteItem as a view over one note's metadata and its finder: names, times, links,
 * fetching the full note, and changing the created time. A fixture on ConnectedAccountTest seeds
 * tags and a notebook on the fake service, so the item can turn guids into names from the lists
 * the connection loads. RequestCount shows which operations reach the service. A free test drives
 * the static stream writer with data blocks whose declared size disagrees with their body.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "ConnectedAccountTest.h"
#include "DateTime.h"
#include "Errors.h"
#include "EvernoteItem.h"

namespace
{
// Sets every optional field, with created and updated values chosen to check rounding toward the
// earlier second.
evernote::edam::NoteMetadata Metadata(const std::string& guid)
{
    evernote::edam::NoteMetadata metadata;
    metadata.guid = guid;
    metadata.__set_title("Receipt");
    metadata.__set_created(1999);
    metadata.__set_updated(-1500);
    metadata.__set_contentLength(77);
    metadata.__set_updateSequenceNum(42);
    metadata.__set_notebookGuid("nb-1");
    metadata.__set_largestResourceMime("image/png");
    metadata.__set_largestResourceSize(2048);
    return metadata;
}

class NoteItemTest : public ConnectedAccountTest
{
protected:
    // Seeds the tags and the "nb-1" notebook that Metadata refers to; both must exist before the
    // connection loads its lists.
    void AddTags()
    {
        for (const auto& [guid, name] : {std::pair{"t-a", "a"}, std::pair{"t-b", "b"}}) {
            evernote::edam::Tag tag;
            tag.__set_guid(guid);
            tag.__set_name(name);
            service.AddTag(seeded.UserId, tag);
        }
        evernote::edam::Notebook notebook;
        notebook.__set_guid("nb-1");
        notebook.__set_name("Inbox");
        service.AddNotebook(seeded.UserId, notebook);
    }
};
} // namespace

TEST_F(NoteItemTest, TakesItsFieldsFromTheMetadataAndTheConnectionsNames)
{
    AddTags();
    const auto finder = Connected();
    // InitUpdate loads the lists from which the item takes its tag and notebook names.
    ASSERT_TRUE(finder->InitUpdate());
    struct Case
    {
        std::vector<std::string> tags;
        bool withList;
        const char* names;
    };
    // An unknown guid between two known ones leaves an empty name, hence a doubled space, while
    // one at the start leaves nothing. An empty list and an absent list both give "".
    const Case cases[] = {
        {{"t-a", "t-b"}, true, "a b"},
        {{"t-a", "unknown", "t-b"}, true, "a  b"},
        {{"unknown", "t-b"}, true, "b"},
        {{}, true, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        evernote::edam::NoteMetadata metadata = Metadata("n-1");
        if (c.withList) {
            metadata.__set_tagGuids(c.tags);
        }
        const TEvernoteItem item(finder, metadata);
        // A fresh item is built for each case because the tag list is part of the metadata it is
        // given.
        EXPECT_EQ(item.TagNames(), QString::fromUtf8(c.names));
    }

    const TEvernoteItem item(finder, Metadata("n-1"));
    EXPECT_EQ(item.Guid(), QStringLiteral("n-1"));
    EXPECT_EQ(item.Title(), QStringLiteral("Receipt"));
    EXPECT_EQ(item.NotebookName(), QStringLiteral("Inbox"));
    // A time is the second it falls in: 1999 ms is second 1, -1500 ms second -2.
    EXPECT_TRUE(SameDateTime(item.CreateTime(), UnixToLocalDateTime(1)));
    EXPECT_TRUE(SameDateTime(item.UpdateTime(), UnixToLocalDateTime(-2)));
    EXPECT_EQ(item.ContentLength(), 77);
    EXPECT_EQ(item.UpdateSequenceNum(), 42);
    EXPECT_EQ(item.LargestResourceSize(), QStringLiteral("image/png"));
    EXPECT_EQ(item.LargestResourceMime(), 2048);
    // The account name stays empty until SetAccountName is called.
    EXPECT_EQ(item.AccountName(), QString());
    EXPECT_EQ(RequestCount(), 6u); // two connections and the two lists: an item asks the service nothing
}

TEST_F(NoteItemTest, MetadataWithoutItsOptionalFieldsReadsEmpty)
{
    const auto finder = Connected();
    // Only the guid is set; every optional field is left unset.
    evernote::edam::NoteMetadata metadata;
    metadata.guid = "n-2";
    const TEvernoteItem item(finder, metadata);
    EXPECT_EQ(item.Title(), QString());
    EXPECT_EQ(item.NotebookName(), QString());
    EXPECT_EQ(item.TagNames(), QString());
    // An unset created time reads as second 0.
    EXPECT_TRUE(SameDateTime(item.CreateTime(), UnixToLocalDateTime(0)));
    EXPECT_EQ(item.ContentLength(), 0);
    EXPECT_EQ(item.LargestResourceMime(), 0);
}

TEST_F(NoteItemTest, LinksFollowTheirTemplates)
{
    const auto unconnected = Unconnected();
    const TEvernoteItem offline(unconnected, Metadata("n-1"));
    // Without a connection the app link has 0 as the user id and an empty shard.
    EXPECT_EQ(offline.AppLink(), QStringLiteral("evernote:///view/0//n-1/n-1/"));

    const auto finder = Connected();
    TEvernoteItem item(finder, Metadata("n-1"));
    EXPECT_EQ(item.AppLink(), QStringLiteral("evernote:///view/12345/s1/n-1/n-1/"));
    EXPECT_EQ(item.WebLink(), QStringLiteral("http://notes.tempril.test/shard/s1/nl/12345/n-1/"));

    item.SetAccountName(QStringLiteral("fakeuser"));
    // A copy keeps the parent finder and the account name set on the original.
    const TEvernoteItem copy(item);
    EXPECT_EQ(copy.Parent(), finder);
    EXPECT_EQ(copy.AccountName(), QStringLiteral("fakeuser"));
    EXPECT_EQ(copy.AppLink(), item.AppLink());
    EXPECT_EQ(copy.UpdateSequenceNum(), item.UpdateSequenceNum());
}

TEST_F(NoteItemTest, NoteDataGivesNullForWhatCannotBeFetched)
{
    const auto finder = Connected();
    // An unknown guid and an unconnected finder both give null rather than throwing.
    EXPECT_EQ(TEvernoteItem(finder, Metadata("no-such-note")).NoteData(true, true, true, true), nullptr);
    EXPECT_EQ(TEvernoteItem(Unconnected(), Metadata(seeded.NoteGuid)).NoteData(true, true, true, true), nullptr);

    // The first two flags fetch the content and the resource data; with the last two false, the
    // recognition body stays unset.
    const INote note = TEvernoteItem(finder, Metadata(seeded.NoteGuid)).NoteData(true, true, false, false);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->content.empty());
    ASSERT_FALSE(note->resources.empty());
    EXPECT_EQ(note->resources[0].data.body.size(), 2048u);
    EXPECT_FALSE(note->resources[0].recognition.__isset.body);
}

TEST_F(NoteItemTest, WritingTheCreatedTimeSendsTheNoteAndKeepsTheItemsValue)
{
    const auto finder = Connected();
    TEvernoteItem item(finder, Metadata(seeded.NoteGuid));
    const TDateTime before = item.CreateTime();
    const TDateTime wanted = EncodeDateTime(2020, 2, 3, 4, 5, 6, 0);
    item.SetCreateTime(wanted);
    // SetCreateTime sends an update to the service right away; the test reads back what was sent.
    const std::optional<evernote::edam::Note> sent = service.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->guid, seeded.NoteGuid);
    // The local time is turned into Unix seconds and multiplied by 1000, because the service
    // counts in milliseconds.
    EXPECT_EQ(sent->created, LocalDateTimeToUnix(wanted) * 1000);
    EXPECT_FALSE(sent->__isset.content);
    // The item keeps the value from its metadata; only the service's note changes.
    EXPECT_EQ(item.CreateTime(), before);

    TEvernoteItem missing(finder, Metadata("no-such-note"));
    // A note the service does not have makes the update throw.
    EXPECT_THROW(missing.SetCreateTime(wanted), ETemprilError);
}

TEST(NoteItem, ResourceStreamWritesNoMoreThanTheBodyHolds)
{
    struct Case
    {
        std::int32_t size;
        const char* written;
    };
    // The stream is not truncated: what the block leaves of the earlier bytes stays.
    const Case cases[] = {{3, "abc"}, {1, "az"}, {6, "abcdef"}, {100, "abcdef"}, {0, "zz"}, {-5, "zz"}};
    for (const Case& c : cases) {
        evernote::edam::Data data;
        data.__set_body("abcdef");
        data.__set_size(c.size);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write("zz");
        // The buffer is already at position 2 after writing "zz" and is not rewound, so the block
        // is written after those bytes.
        TEvernoteItem::NoteDataResourceStream(data, buffer);
        EXPECT_EQ(buffer.data(), QByteArray(c.written)) << c.size;
    }
}
