/*
 * Supplies the fake note service with a standard user, tokens and a note. Seed creates one user
 * with a valid token and an expired token, and one note with three resources. Note builds that
 * note with its attributes, limits and resources. Each resource carries a data body, a recognition
 * index holding one date and one time, and alternate data. Token encodes its user id and moments
 * as lowercase hexadecimal, the way the service's tokens hold them.
 */
#include "FakeData.h"

#include <chrono>
#include <cstdio>

#include "FakeNoteService.h"

using namespace evernote::edam;

namespace
{
// Lowercase hexadecimal with no prefix or padding, so 12345 gives "3039". A negative value is cast
// to unsigned and prints in its 64-bit two's-complement form.
std::string Hex(std::int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

std::int64_t NowMs()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// The hash is a fixed 16-byte value that does not depend on the body. size is the body's byte
// count.
Data MakeData(const std::string& body)
{
    Data data;
    data.__set_body(body);
    data.__set_size(static_cast<std::int32_t>(body.size()));
    data.__set_bodyHash(std::string(16, '\x5a'));
    return data;
}

// Only objID changes with the index. Every resource reads "2021/03/14" and "15:09" on its first
// line and "Receipt" on its second.
std::string Recognition(int index)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recoIndex docType=\"picture\" objType=\"image\" "
           "recoType=\"service\" objID=\"res" +
           std::to_string(index) +
           "\"><item x=\"10\" y=\"20\" w=\"200\" h=\"30\"><t w=\"80\">2021/03/14</t><t w=\"60\">15:09</t>"
           "</item><item x=\"10\" y=\"60\" w=\"200\" h=\"30\"><t w=\"75\">Receipt</t></item></recoIndex>";
}

// The guid is the note guid followed by "-res-" and the index. The body is 2048 copies of one
// letter chosen by the index modulo 26: index 0 gives 'a' and index 27 gives 'b'.
Resource MakeResource(const std::string& noteGuid, int index)
{
    Resource resource;
    resource.__set_guid(noteGuid + "-res-" + std::to_string(index));
    resource.__set_noteGuid(noteGuid);
    resource.__set_data(MakeData(std::string(2048, static_cast<char>('a' + index % 26))));
    resource.__set_mime("image/png");
    resource.__set_width(640);
    resource.__set_height(480);
    resource.__set_active(true);
    resource.__set_recognition(MakeData(Recognition(index)));
    resource.__set_alternateData(MakeData("alternate " + std::to_string(index)));
    resource.__set_updateSequenceNum(100 + index);
    ResourceAttributes attributes;
    attributes.__set_fileName("scan" + std::to_string(index) + ".png");
    // This is the same value as the note's created time and its subjectDate.
    attributes.__set_timestamp(1615730940000);
    attributes.__set_cameraMake("Camera");
    attributes.__set_attachment(false);
    LazyMap applicationData;
    applicationData.__set_fullMap({{"app", "value"}});
    attributes.__set_applicationData(applicationData);
    resource.__set_attributes(attributes);
    return resource;
}

NoteAttributes MakeNoteAttributes()
{
    NoteAttributes attributes;
    attributes.__set_subjectDate(1615730940000);
    attributes.__set_latitude(35.68);
    attributes.__set_longitude(139.76);
    attributes.__set_author("Fake Author");
    attributes.__set_source("desktop.linux");
    attributes.__set_sourceURL("https://example.invalid/page");
    attributes.__set_reminderOrder(7);
    attributes.__set_contentClass("tempril.test");
    attributes.__set_classifications({{"CLASSIFICATION_RECIPE", "003"}});
    attributes.__set_creatorId(12345);
    attributes.__set_sharedWithBusiness(false);
    attributes.__set_noteTitleQuality(2);
    return attributes;
}
} // namespace

namespace FakeData
{
// Fields are hexadecimal with no padding. User 12345 gives "U=3039", and createdMs and expiresMs
// become C and E.
std::string Token(std::int32_t userId, std::int64_t createdMs, std::int64_t expiresMs)
{
    return "S=s1:U=" + Hex(userId) + ":E=" + Hex(expiresMs) + ":C=" + Hex(createdMs) +
           ":P=1cd:A=tempril-test:V=2:H=0123456789abcdef0123456789abcdef";
}

evernote::edam::User User(std::int32_t id, const std::string& username)
{
    evernote::edam::User user;
    user.__set_id(id);
    user.__set_username(username);
    user.__set_email(username + "@example.invalid");
    user.__set_name("Fake " + username);
    user.__set_timezone("Europe/Berlin");
    user.__set_privilege(PrivilegeLevel::NORMAL);
    user.__set_shardId("s1");
    user.__set_active(true);
    AccountLimits limits;
    // 10 × 1024³ bytes, which is 10737418240.
    limits.__set_uploadLimit(10LL * 1024 * 1024 * 1024);
    user.__set_accountLimits(limits);
    Accounting accounting;
    accounting.__set_uploadLimitEnd(1700000000999);
    user.__set_accounting(accounting);
    return user;
}

evernote::edam::Note Note(const std::string& guid, int resourceCount)
{
    evernote::edam::Note note;
    note.__set_guid(guid);
    note.__set_title("Receipt of 2021/03/14");
    note.__set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><en-note>Receipt</en-note>");
    note.__set_contentHash(std::string(16, '\x11'));
    note.__set_contentLength(static_cast<std::int32_t>(note.content.size()));
    note.__set_created(1615730940000);
    // Exactly 3600000 ms (one hour) after created.
    note.__set_updated(1615734540000);
    note.__set_active(true);
    note.__set_updateSequenceNum(42);
    note.__set_notebookGuid("notebook-1");
    note.__set_tagGuids({"tag-1", "tag-2"});
    for (int i = 0; i < resourceCount; ++i) {
        note.resources.push_back(MakeResource(guid, i));
    }
    // push_back bypasses the setter, so the list is marked as set by hand. With resourceCount 0
    // the note still carries an empty, set list.
    note.__isset.resources = true;
    note.__set_attributes(MakeNoteAttributes());
    NoteLimits limits;
    limits.__set_noteResourceCountMax(100);
    limits.__set_uploaded(4096);
    note.__set_limits(limits);
    return note;
}

Seeded Seed(FakeNoteService& service)
{
    const std::int64_t now = NowMs();
    const std::int64_t year = 365LL * 24 * 3600 * 1000;
    // Both tokens belong to user 12345. The valid one runs from now to a year ahead. The expired
    // one was created two years ago and expired a year ago.
    Seeded seeded{12345, "fakeuser", Token(12345, now, now + year), Token(12345, now - 2 * year, now - year),
                  "0c1a2b3c-4d5e-6f70-8192-a3b4c5d6e7f8"};
    service.AddUser(User(seeded.UserId, seeded.Username));
    service.AddToken(seeded.Token, seeded.UserId);
    // The third argument registers this token with the service as expired.
    service.AddToken(seeded.ExpiredToken, seeded.UserId, true);
    service.AddNote(seeded.UserId, Note(seeded.NoteGuid, 3));
    return seeded;
}
} // namespace FakeData
