#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <QString>

#include "CurlHttpTransport.h"
#include "DateTime.h"
#include "EdamInterfaces.h"
#include "StringList.h"

// One account's connection to the note service: keeps the account's token and note-store URL, builds the
// note-store and user-store clients, proves the token and fetches the signed-in user (AuthToken), then
// answers questions about that user and fetches notes.
//
// A connection may be created and connected on one thread and then used on another: what AuthToken
// publishes (clients, user, Enable) is guarded by a mutex. One call at a time per connection still holds,
// since a client keeps its message state while a call is in progress.
class TEvernoteFinder
{
public:
    // Keeps both texts and works out BaseUrl; no network access, no client yet.
    TEvernoteFinder(const QString& AToken, const QString& AStoreUrl);
    ~TEvernoteFinder();
    TEvernoteFinder(const TEvernoteFinder&) = delete;
    TEvernoteFinder& operator=(const TEvernoteFinder&) = delete;

    // Connects: a getSyncState probe on the note store, then getUser on BaseUrl + "edam/user". True when both
    // succeeded; on any failure Enable becomes false and the result is false (LastError says why).
    bool AuthToken();
    // One getNote call with the token, AGuid and the four flags unchanged. Every failure reaches the caller
    // as the client raised it (EDAM exceptions from the service, TTransportException for the network,
    // TProtocolException or TApplicationException for malformed replies). Raises TTransportException
    // (NOT_OPEN) when AuthToken has never built a note-store client.
    INote GetNote(const QString& AGuid, bool withContent, bool withResourcesData, bool withResourcesRecognition,
                  bool withResourcesAlternateData);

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

    mutable std::mutex FMutex;
    std::shared_ptr<TCurlHttpTransport> noteStoreTransport;
    std::shared_ptr<apache::thrift::protocol::TProtocol> noteStoreProtocol;
    INoteStore noteStore;
    std::shared_ptr<TCurlHttpTransport> userStoreTransport;
    std::shared_ptr<apache::thrift::protocol::TProtocol> userStoreProtocol;
    IUserStore userStore;
    IUser userStoreUser;
    QString FToken;
    QString FStoreUrl;
    bool FEnable = false;
    mutable std::int32_t FUserId = 0;
    mutable QString FShardId;
    QString FBaseUrl;
    QString FLastError;
    TStringList FRuDuduzuValues;
};
