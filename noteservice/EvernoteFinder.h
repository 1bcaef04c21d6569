#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <QString>

#include "CurlHttpTransport.h"
#include "DateTime.h"
#include "EdamInterfaces.h"
#include "StringList.h"

class TEvernoteFindNoteThread;

// One account's connection to the note service: keeps the account's token and note-store URL, builds the
// note-store and user-store clients, proves the token and fetches the signed-in user (AuthToken), then
// answers questions about that user and fetches notes.
//
// A connection may be created and connected on one thread and then used on another: what AuthToken
// publishes (clients, user, Enable) and the notebook and tag lists are guarded by a mutex. One call at a time
// per connection still holds, since a client keeps its message state while a call is in progress.
//
// A search thread keeps its connection alive while it runs, so a connection that starts one must be held by
// a shared pointer.
class TEvernoteFinder : public std::enable_shared_from_this<TEvernoteFinder>
{
public:
    // Where the connection stands: never connected yet, connecting now, connected by the last AuthToken, or
    // failed by it (LastError says why).
    enum class TConnectionState
    {
        Created,
        Connecting,
        Connected,
        Failed
    };

    // Keeps both texts and works out BaseUrl; no network access, no client yet.
    TEvernoteFinder(const QString& AToken, const QString& AStoreUrl);
    ~TEvernoteFinder();
    TEvernoteFinder(const TEvernoteFinder&) = delete;
    TEvernoteFinder& operator=(const TEvernoteFinder&) = delete;

    // Connects: a getSyncState probe on the note store, then getUser on BaseUrl + "edam/user". True when both
    // succeeded; on any failure Enable becomes false and the result is false (LastError says why).
    bool AuthToken();
    // Reads as connecting from now until AuthToken ends: for a connection that others can see before it is
    // connected, so that it never reads as failed meanwhile.
    void BeginConnecting();
    // One getNote call with the token, AGuid and the four flags unchanged. Every failure reaches the caller
    // as the client raised it (EDAM exceptions from the service, TTransportException for the network,
    // TProtocolException or TApplicationException for malformed replies). Raises TTransportException
    // (NOT_OPEN) when AuthToken has never built a note-store client.
    INote GetNote(const QString& AGuid, bool withContent, bool withResourcesData, bool withResourcesRecognition,
                  bool withResourcesAlternateData);

    // Refill the notebook (tag) list from the service: false, with the list unchanged, when not connected;
    // false, with the list left empty, when the call fails.
    bool UpdateNotebookList();
    bool UpdateTagList();
    // AuthToken, UpdateNotebookList, UpdateTagList, stopping at the first that fails.
    bool InitUpdate();
    // The display name on the first line whose GUID equals AGuid without regard to case; empty when none.
    QString Guid2NotebookName(const QString& AGuid) const;
    QString Guid2TagName(const QString& AGuid) const;
    // The GUID of the line nearest the end whose display name equals the name exactly; empty when the name is
    // empty or no line carries it.
    QString NotebookName2Guid(const QString& ANotebookName) const;
    QString TagName2Guid(const QString& ATagName) const;
    // GUID=display name lines sorted by display name (a copy: the lists may be refilled meanwhile).
    TStringList NotebookList() const;
    TStringList TagList() const;

    // One page of the notes whose text holds AWords, optionally in one notebook and under the given tags
    // (ATagGUIDList may be null). Null without a call when not connected or when AWords is blank. Failures of
    // the call reach the caller as the client raised them.
    INotesMetadataList FindNote(const QString& AWords, const QString& ANotebookGUID, const TStringList* ATagGUIDList,
                                std::int32_t AMaxCount, std::int32_t AOffset);
    // A new, not yet started search thread on this connection with exactly these values.
    std::unique_ptr<TEvernoteFindNoteThread> FindNoteThread(std::uint32_t AGlobalIndex, const QString& AWords,
                                                            const QString& ANotebookGUID,
                                                            const TStringList& ATagGUIDList, std::int32_t AMaxCount,
                                                            std::int32_t AOffset);
    // A new, not yet started search thread on this connection for the page after that of a finished one.
    std::unique_ptr<TEvernoteFindNoteThread> FindNoteThreadNext(const TEvernoteFindNoteThread& EvernoteFindNoteThread,
                                                                std::int32_t AMaxCount);
    // Whether the search asks for an order (the order of last update), and in which direction.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value) { FSorted = value; }
    bool SortAsc() const { return FSortAsc; }
    void SetSortAsc(bool value) { FSortAsc = value; }

    // The signed-in user's fields; empty or 0 while not connected (Enable false), without network access.
    QString Username() const;
    QString Name() const;
    QString Email() const;
    std::int32_t UserId() const;
    QString ShardId() const;
    // Bytes uploaded in the current monthly period: a fresh getSyncState call at every read, whose failures
    // reach the caller.
    std::int64_t Uploaded() const;
    // The user's monthly upload limit, 0 when the user carries none.
    std::int64_t UploadLimit() const;
    // The end of the current upload period as local date-time, 0 when the user carries none.
    TDateTime UploadLimitEnd() const;

    // Scheme, "://", host and "/" of the note-store URL (no user information, no port); ":///" for a URL
    // without "://".
    const QString& BaseUrl() const { return FBaseUrl; }
    // The authentication token, given unchanged as the first argument of every call.
    const QString& IFToken() const { return FToken; }
    // True after the last AuthToken succeeded.
    bool Enable() const;
    // Why the last AuthToken failed; empty after a success.
    QString LastError() const;
    TConnectionState ConnectionState() const;

    std::shared_ptr<TCurlHttpTransport> IFNoteStoreTransport() const;
    std::shared_ptr<apache::thrift::protocol::TProtocol> IFNoteStoreProtocol() const;
    INoteStore IFNoteStore() const;
    IUserStore IFUserStore() const;
    IUser IFUserStoreUser() const;

    // A free list of name=value lines for the users of the class; the class itself never reads it.
    TStringList& RuDuduzuValues() { return FRuDuduzuValues; }
    const TStringList& RuDuduzuValues() const { return FRuDuduzuValues; }

private:
    // The user kept by the last successful AuthToken, or null while not connected.
    IUser ConnectedUser() const;
    void ConnectNoteStore();
    void ConnectUserStore();
    void Publish(IUser user);
    void Unpublish(const QString& reason);
    // Fills one of the two name lists; see UpdateNotebookList.
    template <typename TItem, typename TCall, typename TName>
    bool UpdateNameList(TStringList& list, TCall call, TName displayName);
    QString GuidToName(const TStringList& list, const QString& guid) const;
    QString NameToGuid(const TStringList& list, const QString& name) const;

    mutable std::mutex FMutex;
    std::shared_ptr<TCurlHttpTransport> noteStoreTransport;
    std::shared_ptr<apache::thrift::protocol::TProtocol> noteStoreProtocol;
    INoteStore noteStore;
    std::shared_ptr<TCurlHttpTransport> userStoreTransport;
    std::shared_ptr<apache::thrift::protocol::TProtocol> userStoreProtocol;
    IUserStore userStore;
    IUser userStoreUser;
    std::uint8_t FSortOrder = 2;
    bool FSortAsc = false;
    QString FToken;
    QString FStoreUrl;
    TStringList FNotebookList;
    TStringList FTagList;
    bool FEnable = false;
    TConnectionState FState = TConnectionState::Created;
    bool FSorted = false;
    mutable std::int32_t FUserId = 0;
    mutable QString FShardId;
    QString FBaseUrl;
    QString FLastError;
    TStringList FRuDuduzuValues;
};
