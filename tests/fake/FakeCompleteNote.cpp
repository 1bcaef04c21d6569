/*
 * Builds a note in which every optional field is set, including the nested attributes, Data
 * blocks, LazyMaps, resources, a shared note, restrictions and limits. CompleteNote assembles the
 * top-level fields and calls the helpers for each nested structure. Resources take an index that
 * changes their guid, bodies, timestamps, file names and recognition text, so the two resources
 * can be told apart.
 */
#include "FakeCompleteNote.h"

using namespace evernote::edam;

namespace
{
Data CompleteData(const std::string& body)
{
    Data data;
    // A fixed 16-byte hash that does not depend on the body. size is set from the body's length.
    data.__set_bodyHash(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16));
    data.__set_size(static_cast<std::int32_t>(body.size()));
    data.__set_body(body);
    return data;
}

// Sets both keysOnly and fullMap with the same two keys. The prefix separates the note's map from
// the resources' maps, for example "resource-key-1" and "note-key-1".
LazyMap CompleteLazyMap(const std::string& prefix)
{
    LazyMap map;
    map.__set_keysOnly({prefix + "-key-1", prefix + "-key-2"});
    map.__set_fullMap({{prefix + "-key-1", "value 1"}, {prefix + "-key-2", "value 2"}});
    return map;
}

ResourceAttributes CompleteResourceAttributes(int index)
{
    ResourceAttributes attributes;
    attributes.__set_sourceURL("https://example.invalid/scan/" + std::to_string(index));
    // Adding the index makes the two resources' timestamps differ by 1 ms.
    attributes.__set_timestamp(1618537372123LL + index);
    attributes.__set_latitude(35.681236);
    attributes.__set_longitude(139.767125);
    attributes.__set_altitude(40.5);
    attributes.__set_cameraMake("Maker");
    attributes.__set_cameraModel("Model 7");
    attributes.__set_clientWillIndex(false);
    attributes.__set_recoType("unknown");
    // The index becomes the last digit of the day, so index 0 gives "receipt 2021-04-10.jpg" and
    // index 1 gives "receipt 2021-04-11.jpg".
    attributes.__set_fileName("receipt 2021-04-1" + std::to_string(index) + ".jpg");
    attributes.__set_attachment(true);
    attributes.__set_applicationData(CompleteLazyMap("resource"));
    return attributes;
}

// Index 0 gives guid "resource-0", a body of 64 'a' bytes and recognition text "2021/04/01" with
// "12:30:56". Index 1 gives "resource-1", 64 'b' bytes, "2021/04/02" and "12:31:56".
Resource CompleteResource(const std::string& noteGuid, int index)
{
    Resource resource;
    resource.__set_guid("resource-" + std::to_string(index));
    resource.__set_noteGuid(noteGuid);
    resource.__set_data(CompleteData(std::string(64, static_cast<char>('a' + index))));
    resource.__set_mime("image/jpeg");
    resource.__set_width(640);
    resource.__set_height(480);
    resource.__set_duration(0);
    resource.__set_active(true);
    resource.__set_recognition(CompleteData("<recoIndex><item><t>2021/04/0" + std::to_string(index + 1) +
                                            "</t><t>12:3" + std::to_string(index) + ":56</t></item></recoIndex>"));
    resource.__set_attributes(CompleteResourceAttributes(index));
    // The resource's update sequence number is 100 plus its index, so the two resources get 100
    // and 101.
    resource.__set_updateSequenceNum(100 + index);
    resource.__set_alternateData(CompleteData("alternate " + std::to_string(index)));
    return resource;
}

NoteAttributes CompleteNoteAttributes()
{
    NoteAttributes attributes;
    // Every time field here gets its own value, so a value that ends up in the wrong field shows
    // on a round trip.
    attributes.__set_subjectDate(1618000000000LL);
    attributes.__set_latitude(51.5);
    attributes.__set_longitude(-0.125);
    attributes.__set_altitude(11.0);
    attributes.__set_author("Author");
    attributes.__set_source("mobile.android");
    attributes.__set_sourceURL("https://example.invalid/source");
    attributes.__set_sourceApplication("Scanner");
    attributes.__set_shareDate(1618100000000LL);
    attributes.__set_reminderOrder(7);
    attributes.__set_reminderDoneTime(1618200000000LL);
    attributes.__set_reminderTime(1618300000000LL);
    attributes.__set_placeName("Station");
    attributes.__set_contentClass("receipt.class");
    attributes.__set_applicationData(CompleteLazyMap("note"));
    attributes.__set_lastEditedBy("Editor");
    attributes.__set_classifications({{"kind", "receipt"}});
    attributes.__set_creatorId(12345);
    attributes.__set_lastEditorId(12346);
    attributes.__set_sharedWithBusiness(false);
    attributes.__set_conflictSourceNoteGuid("conflict-guid");
    attributes.__set_noteTitleQuality(2);
    return attributes;
}

// Nests a Contact inside an Identity inside a SharedNote, setting every field at each level. The
// enum fields are set from raw numbers through static_cast.
SharedNote CompleteSharedNote()
{
    Contact contact;
    contact.__set_name("Friend");
    contact.__set_id("friend@example.invalid");
    contact.__set_type(static_cast<ContactType::type>(2));
    contact.__set_photoUrl("https://example.invalid/photo");
    contact.__set_photoLastUpdated(1617000000000LL);
    contact.__set_messagingPermit("permit");
    contact.__set_messagingPermitExpires(1619000000000LL);
    Identity identity;
    identity.__set_id(99);
    identity.__set_contact(contact);
    identity.__set_userId(777);
    identity.__set_deactivated(false);
    identity.__set_sameBusiness(true);
    identity.__set_blocked(false);
    identity.__set_userConnected(true);
    identity.__set_eventId(5);
    SharedNote shared;
    // The sharer id matches the creatorId set in the note's attributes.
    shared.__set_sharerUserID(12345);
    shared.__set_recipientIdentity(identity);
    shared.__set_privilege(static_cast<SharedNotePrivilegeLevel::type>(1));
    shared.__set_serviceCreated(1617100000000LL);
    shared.__set_serviceUpdated(1617200000000LL);
    shared.__set_serviceAssigned(1617300000000LL);
    return shared;
}
} // namespace

Note CompleteNote(const std::string& guid)
{
    Note note;
    note.__set_guid(guid);
    note.__set_title("Complete note");
    note.__set_content("<en-note>complete</en-note>");
    note.__set_contentHash(std::string(16, '\x22'));
    // 27 is the length of the content: "<en-note>" (9) plus "complete" (8) plus "</en-note>" (10).
    note.__set_contentLength(27);
    note.__set_created(1618537372456LL);
    note.__set_updated(1618540000789LL);
    note.__set_deleted(1618600000000LL);
    note.__set_active(true);
    note.__set_updateSequenceNum(321);
    note.__set_notebookGuid("notebook-guid");
    note.__set_tagGuids({"tag-a", "tag-b"});
    // Both resources get this note's guid as noteGuid, so they belong to the note they are built
    // for.
    note.__set_resources({CompleteResource(guid, 0), CompleteResource(guid, 1)});
    note.__set_attributes(CompleteNoteAttributes());
    note.__set_tagNames({"receipt", "2021"});
    note.__set_sharedNotes({CompleteSharedNote()});
    // The restriction flags mix true and false values.
    NoteRestrictions restrictions;
    restrictions.__set_noUpdateTitle(false);
    restrictions.__set_noUpdateContent(true);
    restrictions.__set_noEmail(false);
    restrictions.__set_noShare(true);
    restrictions.__set_noSharePublicly(false);
    note.__set_restrictions(restrictions);
    NoteLimits limits;
    limits.__set_noteResourceCountMax(100);
    limits.__set_uploadLimit(60000000);
    limits.__set_resourceSizeMax(25000000);
    limits.__set_noteSizeMax(100000000);
    limits.__set_uploaded(4096);
    note.__set_limits(limits);
    return note;
}
