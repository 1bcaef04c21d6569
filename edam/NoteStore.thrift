// The note-store service: the calls Tempril makes and the structures only they use.
// Field ids, types and requiredness follow the note service's published interface exactly: a field left
// out here would be dropped from every structure that Tempril receives and sends back.

namespace cpp evernote.edam

include "Types.thrift"
include "Errors.thrift"

struct NoteFilter {
  1: optional i32 order,
  2: optional bool ascending,
  3: optional string words,
  4: optional Types.Guid notebookGuid,
  5: optional list<Types.Guid> tagGuids,
  6: optional string timeZone,
  7: optional bool inactive,
  8: optional string emphasized,
  9: optional bool includeAllReadableNotebooks,
  15: optional bool includeAllReadableWorkspaces,
  10: optional string context,
  11: optional string rawWords,
  12: optional binary searchContextBytes
}

struct NoteMetadata {
  1: required Types.Guid guid,
  2: optional string title,
  5: optional i32 contentLength,
  6: optional Types.Timestamp created,
  7: optional Types.Timestamp updated,
  8: optional Types.Timestamp deleted,
  10: optional i32 updateSequenceNum,
  11: optional string notebookGuid,
  12: optional list<Types.Guid> tagGuids,
  14: optional Types.NoteAttributes attributes,
  20: optional string largestResourceMime,
  21: optional i32 largestResourceSize
}

struct NotesMetadataList {
  1: required i32 startIndex,
  2: required i32 totalNotes,
  3: required list<NoteMetadata> notes,
  4: optional list<string> stoppedWords,
  5: optional list<string> searchedWords,
  6: optional i32 updateCount,
  7: optional binary searchContextBytes,
  9: optional string debugInfo
}

struct NotesMetadataResultSpec {
  2: optional bool includeTitle,
  5: optional bool includeContentLength,
  6: optional bool includeCreated,
  7: optional bool includeUpdated,
  8: optional bool includeDeleted,
  10: optional bool includeUpdateSequenceNum,
  11: optional bool includeNotebookGuid,
  12: optional bool includeTagGuids,
  14: optional bool includeAttributes,
  20: optional bool includeLargestResourceMime,
  21: optional bool includeLargestResourceSize
}

struct SyncState {
  1: required Types.Timestamp currentTime,
  2: required Types.Timestamp fullSyncBefore,
  3: required i32 updateCount,
  4: optional i64 uploaded,
  5: optional Types.Timestamp userLastUpdated,
  6: optional Types.MessageEventID userMaxMessageEventId
}

service NoteStore {
  SyncState getSyncState(1: string authenticationToken)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException),

  Types.Note getNote(1: string authenticationToken, 2: Types.Guid guid, 3: bool withContent, 4: bool withResourcesData, 5: bool withResourcesRecognition, 6: bool withResourcesAlternateData)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException, 3: Errors.EDAMNotFoundException notFoundException),

  Types.Note updateNote(1: string authenticationToken, 2: Types.Note note)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException, 3: Errors.EDAMNotFoundException notFoundException),

  NotesMetadataList findNotesMetadata(1: string authenticationToken, 2: NoteFilter filter, 3: i32 offset, 4: i32 maxNotes, 5: NotesMetadataResultSpec resultSpec)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException, 3: Errors.EDAMNotFoundException notFoundException),

  list<Types.Notebook> listNotebooks(1: string authenticationToken)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException),

  list<Types.Tag> listTags(1: string authenticationToken)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException)
}
