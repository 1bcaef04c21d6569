// Types of the note service's interface: type aliases, enumerations and the structures of notes,
// resources, notebooks, tags and users.
// Field ids, types and requiredness follow the note service's published interface exactly: a field left
// out here would be dropped from every structure that Tempril receives and sends back.

namespace cpp evernote.edam

typedef string Guid
typedef i64 IdentityID
typedef i64 MessageEventID
typedef i64 Timestamp
typedef i32 UserID

enum BusinessUserRole {
  ADMIN = 1,
  NORMAL = 2
}

enum CanMoveToContainerStatus {
  CAN_BE_MOVED = 1,
  INSUFFICIENT_ENTITY_PRIVILEGE = 2,
  INSUFFICIENT_CONTAINER_PRIVILEGE = 3
}

enum ContactType {
  EVERNOTE = 1,
  SMS = 2,
  FACEBOOK = 3,
  EMAIL = 4,
  TWITTER = 5,
  LINKEDIN = 6
}

enum NoteSortOrder {
  CREATED = 1,
  UPDATED = 2,
  RELEVANCE = 3,
  UPDATE_SEQUENCE_NUMBER = 4,
  TITLE = 5
}

enum PremiumOrderStatus {
  NONE = 0,
  PENDING = 1,
  ACTIVE = 2,
  FAILED = 3,
  CANCELLATION_PENDING = 4,
  CANCELED = 5
}

enum PrivilegeLevel {
  NORMAL = 1,
  PREMIUM = 3,
  VIP = 5,
  MANAGER = 7,
  SUPPORT = 8,
  ADMIN = 9
}

enum RecipientStatus {
  NOT_IN_MY_LIST = 1,
  IN_MY_LIST = 2,
  IN_MY_LIST_AND_DEFAULT_NOTEBOOK = 3
}

enum ReminderEmailConfig {
  DO_NOT_SEND = 1,
  SEND_DAILY_EMAIL = 2
}

enum ServiceLevel {
  BASIC = 1,
  PLUS = 2,
  PREMIUM = 3,
  BUSINESS = 4
}

enum SharedNotePrivilegeLevel {
  READ_NOTE = 0,
  MODIFY_NOTE = 1,
  FULL_ACCESS = 2
}

enum SharedNotebookInstanceRestrictions {
  ASSIGNED = 1,
  NO_SHARED_NOTEBOOKS = 2
}

enum SharedNotebookPrivilegeLevel {
  READ_NOTEBOOK = 0,
  MODIFY_NOTEBOOK_PLUS_ACTIVITY = 1,
  READ_NOTEBOOK_PLUS_ACTIVITY = 2,
  GROUP = 3,
  FULL_ACCESS = 4,
  BUSINESS_FULL_ACCESS = 5
}

struct AccountLimits {
  1: optional i32 userMailLimitDaily,
  2: optional i64 noteSizeMax,
  3: optional i64 resourceSizeMax,
  4: optional i32 userLinkedNotebookMax,
  5: optional i64 uploadLimit,
  6: optional i32 userNoteCountMax,
  7: optional i32 userNotebookCountMax,
  8: optional i32 userTagCountMax,
  9: optional i32 noteTagCountMax,
  10: optional i32 userSavedSearchesMax,
  11: optional i32 noteResourceCountMax
}

struct Accounting {
  2: optional Timestamp uploadLimitEnd,
  3: optional i64 uploadLimitNextMonth,
  4: optional PremiumOrderStatus premiumServiceStatus,
  5: optional string premiumOrderNumber,
  6: optional string premiumCommerceService,
  7: optional Timestamp premiumServiceStart,
  8: optional string premiumServiceSKU,
  9: optional Timestamp lastSuccessfulCharge,
  10: optional Timestamp lastFailedCharge,
  11: optional string lastFailedChargeReason,
  12: optional Timestamp nextPaymentDue,
  13: optional Timestamp premiumLockUntil,
  14: optional Timestamp updated,
  16: optional string premiumSubscriptionNumber,
  17: optional Timestamp lastRequestedCharge,
  18: optional string currency,
  19: optional i32 unitPrice,
  20: optional i32 businessId,
  21: optional string businessName,
  22: optional BusinessUserRole businessRole,
  23: optional i32 unitDiscount,
  24: optional Timestamp nextChargeDate,
  25: optional i32 availablePoints
}

struct BusinessNotebook {
  1: optional string notebookDescription,
  2: optional SharedNotebookPrivilegeLevel privilege,
  3: optional bool recommended
}

struct BusinessUserInfo {
  1: optional i32 businessId,
  2: optional string businessName,
  3: optional BusinessUserRole role,
  4: optional string email,
  5: optional Timestamp updated
}

struct CanMoveToContainerRestrictions {
  1: optional CanMoveToContainerStatus canMoveToContainer
}

struct Contact {
  1: optional string name,
  2: optional string id,
  3: optional ContactType type,
  4: optional string photoUrl,
  5: optional Timestamp photoLastUpdated,
  6: optional binary messagingPermit,
  7: optional Timestamp messagingPermitExpires
}

struct Data {
  1: optional binary bodyHash,
  2: optional i32 size,
  3: optional binary body
}

struct Identity {
  1: required IdentityID id,
  2: optional Contact contact,
  3: optional UserID userId,
  4: optional bool deactivated,
  5: optional bool sameBusiness,
  6: optional bool blocked,
  7: optional bool userConnected,
  8: optional MessageEventID eventId
}

struct LazyMap {
  1: optional set<string> keysOnly,
  2: optional map<string,string> fullMap
}

struct NoteAttributes {
  1: optional Timestamp subjectDate,
  10: optional double latitude,
  11: optional double longitude,
  12: optional double altitude,
  13: optional string author,
  14: optional string source,
  15: optional string sourceURL,
  16: optional string sourceApplication,
  17: optional Timestamp shareDate,
  18: optional i64 reminderOrder,
  19: optional Timestamp reminderDoneTime,
  20: optional Timestamp reminderTime,
  21: optional string placeName,
  22: optional string contentClass,
  23: optional LazyMap applicationData,
  24: optional string lastEditedBy,
  26: optional map<string,string> classifications,
  27: optional UserID creatorId,
  28: optional UserID lastEditorId,
  29: optional bool sharedWithBusiness,
  30: optional Guid conflictSourceNoteGuid,
  31: optional i32 noteTitleQuality
}

struct NoteLimits {
  1: optional i32 noteResourceCountMax,
  2: optional i64 uploadLimit,
  3: optional i64 resourceSizeMax,
  4: optional i64 noteSizeMax,
  5: optional i64 uploaded
}

struct NoteRestrictions {
  1: optional bool noUpdateTitle,
  2: optional bool noUpdateContent,
  3: optional bool noEmail,
  4: optional bool noShare,
  5: optional bool noSharePublicly
}

struct ResourceAttributes {
  1: optional string sourceURL,
  2: optional Timestamp timestamp,
  3: optional double latitude,
  4: optional double longitude,
  5: optional double altitude,
  6: optional string cameraMake,
  7: optional string cameraModel,
  8: optional bool clientWillIndex,
  9: optional string recoType,
  10: optional string fileName,
  11: optional bool attachment,
  12: optional LazyMap applicationData
}

struct Resource {
  1: optional Guid guid,
  2: optional Guid noteGuid,
  3: optional Data data,
  4: optional string mime,
  5: optional i16 width,
  6: optional i16 height,
  7: optional i16 duration,
  8: optional bool active,
  9: optional Data recognition,
  11: optional ResourceAttributes attributes,
  12: optional i32 updateSequenceNum,
  13: optional Data alternateData
}

struct SharedNote {
  1: optional UserID sharerUserID,
  2: optional Identity recipientIdentity,
  3: optional SharedNotePrivilegeLevel privilege,
  4: optional Timestamp serviceCreated,
  5: optional Timestamp serviceUpdated,
  6: optional Timestamp serviceAssigned
}

struct Note {
  1: optional Guid guid,
  2: optional string title,
  3: optional string content,
  4: optional binary contentHash,
  5: optional i32 contentLength,
  6: optional Timestamp created,
  7: optional Timestamp updated,
  8: optional Timestamp deleted,
  9: optional bool active,
  10: optional i32 updateSequenceNum,
  11: optional string notebookGuid,
  12: optional list<Guid> tagGuids,
  13: optional list<Resource> resources,
  14: optional NoteAttributes attributes,
  15: optional list<string> tagNames,
  16: optional list<SharedNote> sharedNotes,
  17: optional NoteRestrictions restrictions,
  18: optional NoteLimits limits
}

struct NotebookRecipientSettings {
  1: optional bool reminderNotifyEmail,
  2: optional bool reminderNotifyInApp,
  3: optional bool inMyList,
  4: optional string stack,
  5: optional RecipientStatus recipientStatus
}

struct NotebookRestrictions {
  1: optional bool noReadNotes,
  2: optional bool noCreateNotes,
  3: optional bool noUpdateNotes,
  4: optional bool noExpungeNotes,
  5: optional bool noShareNotes,
  6: optional bool noEmailNotes,
  7: optional bool noSendMessageToRecipients,
  8: optional bool noUpdateNotebook,
  9: optional bool noExpungeNotebook,
  10: optional bool noSetDefaultNotebook,
  11: optional bool noSetNotebookStack,
  12: optional bool noPublishToPublic,
  13: optional bool noPublishToBusinessLibrary,
  14: optional bool noCreateTags,
  15: optional bool noUpdateTags,
  16: optional bool noExpungeTags,
  17: optional bool noSetParentTag,
  18: optional bool noCreateSharedNotebooks,
  19: optional SharedNotebookInstanceRestrictions updateWhichSharedNotebookRestrictions,
  20: optional SharedNotebookInstanceRestrictions expungeWhichSharedNotebookRestrictions,
  21: optional bool noShareNotesWithBusiness,
  22: optional bool noRenameNotebook,
  23: optional bool noSetInMyList,
  24: optional bool noChangeContact,
  26: optional CanMoveToContainerRestrictions canMoveToContainerRestrictions,
  27: optional bool noSetReminderNotifyEmail,
  28: optional bool noSetReminderNotifyInApp,
  29: optional bool noSetRecipientSettingsStack,
  30: optional bool noCanMoveNote
}

struct Publishing {
  1: optional string uri,
  2: optional NoteSortOrder order,
  3: optional bool ascending,
  4: optional string publicDescription
}

struct SharedNotebookRecipientSettings {
  1: optional bool reminderNotifyEmail,
  2: optional bool reminderNotifyInApp
}

struct SharedNotebook {
  1: optional i64 id,
  2: optional UserID userId,
  3: optional Guid notebookGuid,
  4: optional string email,
  18: optional IdentityID recipientIdentityId,
  5: optional bool notebookModifiable,
  7: optional Timestamp serviceCreated,
  10: optional Timestamp serviceUpdated,
  8: optional string globalId,
  9: optional string username,
  11: optional SharedNotebookPrivilegeLevel privilege,
  13: optional SharedNotebookRecipientSettings recipientSettings,
  14: optional UserID sharerUserId,
  15: optional string recipientUsername,
  17: optional UserID recipientUserId,
  16: optional Timestamp serviceAssigned
}

struct UserAttributes {
  1: optional string defaultLocationName,
  2: optional double defaultLatitude,
  3: optional double defaultLongitude,
  4: optional bool preactivation,
  5: optional list<string> viewedPromotions,
  6: optional string incomingEmailAddress,
  7: optional list<string> recentMailedAddresses,
  9: optional string comments,
  11: optional Timestamp dateAgreedToTermsOfService,
  12: optional i32 maxReferrals,
  13: optional i32 referralCount,
  14: optional string refererCode,
  15: optional Timestamp sentEmailDate,
  16: optional i32 sentEmailCount,
  17: optional i32 dailyEmailLimit,
  18: optional Timestamp emailOptOutDate,
  19: optional Timestamp partnerEmailOptInDate,
  20: optional string preferredLanguage,
  21: optional string preferredCountry,
  22: optional bool clipFullPage,
  23: optional string twitterUserName,
  24: optional string twitterId,
  25: optional string groupName,
  26: optional string recognitionLanguage,
  28: optional string referralProof,
  29: optional bool educationalDiscount,
  30: optional string businessAddress,
  31: optional bool hideSponsorBilling,
  33: optional bool useEmailAutoFiling,
  34: optional ReminderEmailConfig reminderEmailConfig,
  35: optional Timestamp emailAddressLastConfirmed,
  36: optional Timestamp passwordUpdated,
  37: optional bool salesforcePushEnabled,
  38: optional bool shouldLogClientEvent,
  39: optional bool optOutMachineLearning
}

struct User {
  1: optional UserID id,
  2: optional string username,
  3: optional string email,
  4: optional string name,
  6: optional string timezone,
  7: optional PrivilegeLevel privilege,
  21: optional ServiceLevel serviceLevel,
  9: optional Timestamp created,
  10: optional Timestamp updated,
  11: optional Timestamp deleted,
  13: optional bool active,
  14: optional string shardId,
  15: optional UserAttributes attributes,
  16: optional Accounting accounting,
  18: optional BusinessUserInfo businessUserInfo,
  19: optional string photoUrl,
  20: optional Timestamp photoLastUpdated,
  22: optional AccountLimits accountLimits
}

struct Notebook {
  1: optional Guid guid,
  2: optional string name,
  5: optional i32 updateSequenceNum,
  6: optional bool defaultNotebook,
  7: optional Timestamp serviceCreated,
  8: optional Timestamp serviceUpdated,
  10: optional Publishing publishing,
  11: optional bool published,
  12: optional string stack,
  13: optional list<i64> sharedNotebookIds,
  14: optional list<SharedNotebook> sharedNotebooks,
  15: optional BusinessNotebook businessNotebook,
  16: optional User contact,
  17: optional NotebookRestrictions restrictions,
  18: optional NotebookRecipientSettings recipientSettings
}

struct Tag {
  1: optional Guid guid,
  2: optional string name,
  3: optional Guid parentGuid,
  4: optional i32 updateSequenceNum
}
