/*
 * Builds the demo account for the fake note service. Each sample describes a note and its
 * attachments, and each attachment's recognition lines hold dates and times. MakeNote turns a
 * sample into a note, MakeResource turns each attachment into a resource, and RecognitionIndex and
 * MakeData produce the recognition XML and the data blocks. Seed registers the user and a one-year
 * token, then adds every sample note with one shared upload time that is later than the moments
 * the attachments show.
 */
#include "DemoData.h"

#include <chrono>

#include "FakeData.h"
#include "FakeNoteService.h"

using namespace evernote::edam;

namespace
{
// One line of recognised words, as the service's recognition index holds them.
struct Line
{
    // Each word becomes one <t> element inside the line's <item>.
    std::vector<std::string> Words;
};

struct Attachment
{
    std::string FileName;
    std::string Mime;
    // Only values above zero are written to the resource's attributes.
    std::int64_t TakenMs; // the attachment's own timestamp (the camera's clock); 0 for none
    std::vector<Line> Lines;
};

struct Sample
{
    std::string Guid;
    std::string Title;
    std::vector<Attachment> Attachments;
};

// Stacks the lines at fixed positions: the first item is at y=20 and each later one is 40 lower,
// so three lines sit at 20, 60 and 100. Every item is 400 wide and every word 80 wide, whatever
// its length.
std::string RecognitionIndex(const std::vector<Line>& lines)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recoIndex docType=\"picture\" objType=\"image\" "
                      "recoType=\"service\" lang=\"ja\">";
    int y = 20;
    for (const Line& line : lines) {
        xml += "<item x=\"20\" y=\"" + std::to_string(y) + "\" w=\"400\" h=\"32\">";
        for (const std::string& word : line.Words)
            xml += "<t w=\"80\">" + word + "</t>";
        xml += "</item>";
        y += 40;
    }
    return xml + "</recoIndex>";
}

// size is the byte count of the body, so UTF-8 Japanese text counts three bytes per character. The
// hash is a fixed 16-byte value that does not depend on the body.
Data MakeData(const std::string& body)
{
    Data data;
    data.__set_body(body);
    data.__set_size(static_cast<std::int32_t>(body.size()));
    data.__set_bodyHash(std::string(16, '\x3c'));
    return data;
}

// The guid joins the note guid and the index, so the second attachment of the second sample gets
// "5d1e0c6a-0b7e-4c2a-9a51-3f7d2e8b1c02-1". The body is 4096 'x' bytes whatever the mime type. The
// timestamp attribute stays unset when TakenMs is 0.
Resource MakeResource(const std::string& noteGuid, int index, const Attachment& attachment)
{
    Resource resource;
    resource.__set_guid(noteGuid + "-" + std::to_string(index));
    resource.__set_noteGuid(noteGuid);
    resource.__set_data(MakeData(std::string(4096, 'x')));
    resource.__set_mime(attachment.Mime);
    resource.__set_active(true);
    resource.__set_recognition(MakeData(RecognitionIndex(attachment.Lines)));
    ResourceAttributes attributes;
    attributes.__set_fileName(attachment.FileName);
    if (attachment.TakenMs > 0)
        attributes.__set_timestamp(attachment.TakenMs);
    resource.__set_attributes(attributes);
    return resource;
}

// Builds a new vector on every call. Seed calls it twice and relies on the order being the same
// both times.
std::vector<Sample> Samples()
{
    return {
        {"5d1e0c6a-0b7e-4c2a-9a51-3f7d2e8b1c01",
         "Receipt, tea house in Kyoto",
         {{"IMG_20230415_1432.jpg",
           "image/jpeg",
           1681565520000, // 2023-04-15 13:32 UTC
           {{{"領収書"}}, {{"2023年4月15日", "14時32分"}}, {{"抹茶", "¥1,200"}}}}}},
        {"5d1e0c6a-0b7e-4c2a-9a51-3f7d2e8b1c02",
         "Shinkansen ticket",
         {{"ticket-scan.png",
           "image/png",
           0,
           {{{"乗車券"}}, {{"2023年4月16日", "9時05分", "発"}}, {{"京都", "→", "東京"}}}},
          {"seat-reservation.png", "image/png", 0, {{{"2023-04-16", "09:05"}}, {{"7号車", "12番A席"}}}}}},
        {"5d1e0c6a-0b7e-4c2a-9a51-3f7d2e8b1c03",
         "Whiteboard after the planning meeting",
         {{"whiteboard.jpg",
           "image/jpeg",
           1705765500000,
           {{{"Planning", "2024/01/20", "16:45"}}, {{"Next:", "2/03"}}}}}},
    };
}

Note MakeNote(const Sample& sample, std::int64_t uploadedMs)
{
    Note note;
    note.__set_guid(sample.Guid);
    note.__set_title(sample.Title);
    note.__set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><en-note>" + sample.Title + "</en-note>");
    note.__set_contentHash(std::string(16, '\x22'));
    note.__set_contentLength(static_cast<std::int32_t>(note.content.size()));
    // Uploaded much later than taken: the times that Tempril is there to correct.
    note.__set_created(uploadedMs);
    note.__set_updated(uploadedMs);
    note.__set_active(true);
    note.__set_updateSequenceNum(10);
    note.__set_notebookGuid("demo-notebook");
    // The position in the sample becomes the resource index, and that index ends the resource
    // guid.
    for (std::size_t i = 0; i < sample.Attachments.size(); ++i)
        note.resources.push_back(MakeResource(sample.Guid, static_cast<int>(i), sample.Attachments[i]));
    // push_back bypasses the setter, so the list is marked as set by hand, as __set_resources
    // would have done.
    note.__isset.resources = true;
    return note;
}
} // namespace

namespace DemoData
{
Seeded Seed(FakeNoteService& service)
{
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t year = 365LL * 24 * 3600 * 1000;
    // The token is created now and expires one year later (365 days of milliseconds). The note
    // guids and the first title are filled in below.
    Seeded seeded{24680, "demo", "s1", FakeData::Token(24680, now, now + year), {}, {}};
    service.AddUser(FakeData::User(seeded.UserId, seeded.Username));
    service.AddToken(seeded.Token, seeded.UserId);
    // The notes were uploaded in one go, a few days ago, at a whole hour.
    const std::int64_t hour = 3600LL * 1000;
    // Integer division followed by multiplication rounds down to a whole hour since the epoch. For
    // example, if three days ago was 10:37:12.500 UTC, the result is 10:00:00.000.
    const std::int64_t uploaded = (now - 3 * 24 * hour) / hour * hour;
    for (const Sample& sample : Samples()) {
        service.AddNote(seeded.UserId, MakeNote(sample, uploaded));
        seeded.NoteGuids.push_back(sample.Guid);
    }
    seeded.FirstTitle = Samples().front().Title;
    return seeded;
}
} // namespace DemoData
