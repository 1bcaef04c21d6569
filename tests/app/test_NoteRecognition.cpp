/*
 * Checks how date and time candidates are gathered from a note's attachments. Only attachments
 * with recognition data are read, from the last to the first. The pattern loader is not called
 * when no attachment has recognition, and is called once for a note with several. A recognition on
 * a resource without attributes raises ETemprilError, and repeated matches collapse to one
 * candidate each.
 */
#include "Errors.h"
#include "NoteRecognition.h"
#include "RecognitionTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using evernote::edam::Note;
using evernote::edam::Resource;

// A zero timestamp leaves the timestamp attribute unset, and a null recognition leaves the
// resource without recognition data. Attributes are marked set in every case, so only a hand-built
// Resource lacks them.
Resource MakeResource(const std::string& fileName, std::int64_t timestamp, const std::string* recognition)
{
    Resource resource;
    resource.attributes.__set_fileName(fileName);
    if (timestamp)
        resource.attributes.__set_timestamp(timestamp);
    resource.__isset.attributes = true;
    if (recognition) {
        evernote::edam::Data data;
        data.__set_body(*recognition);
        resource.__set_recognition(data);
    }
    return resource;
}

// Counts how often the handed-out function runs; each run loads patterns from two empty paths.
struct Loader
{
    int Calls = 0;
    std::function<TRecognitionPatterns()> Function()
    {
        return [this] {
            ++Calls;
            return TRecognitionPatterns::Load(QString(), QString());
        };
    }
};
} // namespace

TEST(NoteRecognition, VisitsAttachmentsWithRecognitionFromLastToFirst)
{
    const std::string first = "<t>2021/04/01</t>";
    const std::string second = "\xE6\x99\x82"; // a lone "hour" mark: no candidate
    const std::string third = "<t>2021/04/03</t>";
    Note note;
    // The second attachment has a dated name and a timestamp but no recognition, so it adds
    // nothing. The third has recognition with no candidate.
    note.__set_resources({MakeResource("a.png", 0, &first), MakeResource("2021-04-02.png", 1618537372000LL, nullptr),
                          MakeResource("", 0, &second), MakeResource("c.png", 0, &third)});
    Loader loader;
    TDateTimeRecList list;
    CollectRecognitionCandidates(note, loader.Function(), list);
    EXPECT_EQ(DescribeCandidates(list), (QStringList{QStringLiteral("D Recognition 2021-04-03 00:00:00 c.png"),
                                                     QStringLiteral("D Recognition 2021-04-01 00:00:00 a.png")}));
    // One pattern load serves the whole note, though two attachments give candidates.
    EXPECT_EQ(loader.Calls, 1);
}

TEST(NoteRecognition, NothingWithoutAttachmentsWithRecognition)
{
    Loader loader;
    TDateTimeRecList list;
    // The note has no resources at all. The next note has a dated name and timestamp but no
    // recognition.
    CollectRecognitionCandidates(Note(), loader.Function(), list);
    Note note;
    note.__set_resources({MakeResource("2021-04-02 10:11.png", 1618537372000LL, nullptr)});
    CollectRecognitionCandidates(note, loader.Function(), list);
    EXPECT_TRUE(list.empty());
    // The pattern files are not even read.
    EXPECT_EQ(loader.Calls, 0);
}

TEST(NoteRecognition, RecognitionWithoutAttributesRaises)
{
    Resource resource;
    // The resource has recognition, but __isset.attributes stays false.
    resource.__set_recognition(evernote::edam::Data());
    Note note;
    note.__set_resources({resource});
    Loader loader;
    TDateTimeRecList list;
    EXPECT_THROW(CollectRecognitionCandidates(note, loader.Function(), list), ETemprilError);
}

TEST(NoteRecognition, EmptyRecognitionBodyStillGivesFileNameAndTimestamp)
{
    Resource resource = MakeResource("2021-04-02.png", 1618537372000LL, nullptr);
    resource.__set_recognition(evernote::edam::Data());
    Note note;
    note.__set_resources({resource});
    Loader loader;
    TDateTimeRecList list;
    CollectRecognitionCandidates(note, loader.Function(), list);
    // Seven candidates come from the file name and timestamp alone, with an empty recognition
    // body.
    EXPECT_EQ(list.size(), 7u);
    EXPECT_EQ(DescribeCandidate(*list.back()), QStringLiteral("D Name 2021-04-02 00:00:00 2021-04-02.png"));
}

TEST(NoteRecognition, RepeatedMatchesAreKeptOnceAtTheirLastFinding)
{
    // A recognition text of a hundred thousand repeated dates and times keeps one candidate for each
    // different one, not one per match.
    std::string text;
    // Odd i gives 2021/04/16 and even i gives 2021/04/17, fifty thousand each, all at 08:15. The
    // final date-only 16 is the last date found.
    for (int i = 0; i < 100000; ++i)
        text += i % 2 ? "<t>2021/04/16 08:15</t>" : "<t>2021/04/17 08:15</t>";
    text += "<t>2021/04/16</t>";
    Note note;
    note.__set_resources({MakeResource("a.png", 0, &text)});
    Loader loader;
    TDateTimeRecList list;
    CollectRecognitionCandidates(note, loader.Function(), list);
    EXPECT_EQ(DescribeCandidates(list), (QStringList{QStringLiteral("D Recognition 2021-04-17 00:00:00 a.png"),
                                                     QStringLiteral("D Recognition 2021-04-16 00:00:00 a.png"),
                                                     QStringLiteral("T Recognition 08:15:00 a.png")}));
}
