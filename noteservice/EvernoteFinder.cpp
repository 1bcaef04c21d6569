/*
 * Implements the account connection. The constructor only stores the token and store URL and
 * derives BaseUrl. AuthToken builds the note-store client, probes it with getSyncState, builds the
 * user-store client on BaseUrl + "edam/user", fetches the user, then publishes it or records the
 * failure. Clients, user, Enable, state and last error sit behind FMutex: each accessor copies a
 * value out under the lock, and remote calls run on that copy without holding it.
 */
#include "EvernoteFinder.h"

#include <QUrl>

#include <thrift/transport/TTransportException.h>

#include "EdamTime.h"

using apache::thrift::transport::TTransportException;

namespace
{
// Scheme "://" host "/": user information, port, path, query and fragment are dropped. A URL without "://"
// has neither scheme nor host.
QString BaseUrlOf(const QString& storeUrl)
{
    const qsizetype schemeEnd = storeUrl.indexOf(QStringLiteral("://"));
    if (schemeEnd < 0) {
        return QStringLiteral(":///");
    }
    QString host = QUrl(storeUrl).host();
    if (host.contains(QLatin1Char(':'))) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    return storeUrl.left(schemeEnd) + QStringLiteral("://") + host + QLatin1Char('/');
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

TEvernoteFinder::TEvernoteFinder(const QString& AToken, const QString& AStoreUrl)
    : FToken(AToken), FStoreUrl(AStoreUrl), FBaseUrl(BaseUrlOf(AStoreUrl))
{
}

TEvernoteFinder::~TEvernoteFinder() = default;

void TEvernoteFinder::ConnectNoteStore()
{
    // The objects are built before the lock is taken, so the lock covers only the swap; a caller
    // that copied the previous client keeps it alive until it drops its copy.
    auto transport = std::make_shared<TCurlHttpTransport>(Utf8(FStoreUrl));
    auto protocol = MakeEdamProtocol(transport);
    auto client = std::make_shared<evernote::edam::NoteStoreClient>(protocol);
    std::lock_guard lock(FMutex);
    noteStoreTransport = std::move(transport);
    noteStoreProtocol = std::move(protocol);
    noteStore = std::move(client);
}

void TEvernoteFinder::ConnectUserStore()
{
    auto transport = std::make_shared<TCurlHttpTransport>(Utf8(FBaseUrl + QStringLiteral("edam/user")));
    auto protocol = MakeEdamProtocol(transport);
    auto client = std::make_shared<evernote::edam::UserStoreClient>(protocol);
    std::lock_guard lock(FMutex);
    userStoreTransport = std::move(transport);
    userStoreProtocol = std::move(protocol);
    userStore = std::move(client);
}

void TEvernoteFinder::Publish(IUser user)
{
    // User, Enable, state and error change in one locked step, so no reader sees a published user
    // next to a failed state.
    std::lock_guard lock(FMutex);
    userStoreUser = std::move(user);
    FEnable = true;
    FState = TConnectionState::Connected;
    FLastError.clear();
}

void TEvernoteFinder::Unpublish(const QString& reason)
{
    std::lock_guard lock(FMutex);
    FEnable = false;
    FState = TConnectionState::Failed;
    FLastError = reason;
}

void TEvernoteFinder::BeginConnecting()
{
    std::lock_guard lock(FMutex);
    FState = TConnectionState::Connecting;
}

bool TEvernoteFinder::AuthToken()
{
    BeginConnecting();
    // Whatever is built before a failure stays in place; only Enable tells whether the connection holds.
    try {
        // The note store is probed first, so a failing probe ends the attempt before any
        // user-store client is built.
        ConnectNoteStore();
        evernote::edam::SyncState probe;
        IFNoteStore()->getSyncState(probe, Utf8(FToken));
        ConnectUserStore();
        auto user = std::make_shared<evernote::edam::User>();
        IFUserStore()->getUser(*user, Utf8(FToken));
        Publish(std::move(user));
        return true;
    } catch (const std::exception& e) {
        Unpublish(FromUtf8(e.what()));
    } catch (...) {
        Unpublish(QStringLiteral("Unknown failure"));
    }
    return false;
}

INote TEvernoteFinder::GetNote(const QString& AGuid, bool withContent, bool withResourcesData,
                               bool withResourcesRecognition, bool withResourcesAlternateData)
{
    // The call runs without the lock, so the mutex does not keep two calls apart; the copied
    // pointer keeps the client alive if a new AuthToken replaces it meanwhile.
    const INoteStore client = IFNoteStore();
    if (!client) {
        throw TTransportException(TTransportException::NOT_OPEN, "Not connected to the note store");
    }
    auto note = std::make_shared<evernote::edam::Note>();
    client->getNote(*note, Utf8(FToken), Utf8(AGuid), withContent, withResourcesData, withResourcesRecognition,
                    withResourcesAlternateData);
    return note;
}

IUser TEvernoteFinder::ConnectedUser() const
{
    std::lock_guard lock(FMutex);
    // Unpublish clears Enable but keeps userStoreUser, so the flag alone hides a user left from an
    // earlier success.
    return FEnable ? userStoreUser : nullptr;
}

QString TEvernoteFinder::Username() const
{
    const IUser user = ConnectedUser();
    return user ? FromUtf8(user->username) : QString();
}

QString TEvernoteFinder::Name() const
{
    const IUser user = ConnectedUser();
    return user ? FromUtf8(user->name) : QString();
}

QString TEvernoteFinder::Email() const
{
    const IUser user = ConnectedUser();
    return user ? FromUtf8(user->email) : QString();
}

std::int32_t TEvernoteFinder::UserId() const
{
    std::lock_guard lock(FMutex);
    if (!FEnable) {
        return 0;
    }
    // Read once: the id belongs to the one account whose token this connection holds.
    if (FUserId == 0) {
        // 0 also marks the cache as empty, so an id of 0 is read again at each call; a cached id
        // outlives later AuthToken calls.
        FUserId = userStoreUser->id;
    }
    return FUserId;
}

QString TEvernoteFinder::ShardId() const
{
    std::lock_guard lock(FMutex);
    if (!FEnable) {
        return QString();
    }
    // As with UserId, an empty shard id is read again at each call.
    if (FShardId.isEmpty()) {
        FShardId = FromUtf8(userStoreUser->shardId);
    }
    return FShardId;
}

std::int64_t TEvernoteFinder::Uploaded() const
{
    if (!Enable()) {
        return 0;
    }
    // Enable true implies a note-store client exists, since Publish follows only a successful
    // ConnectNoteStore and nothing clears the client.
    evernote::edam::SyncState state;
    IFNoteStore()->getSyncState(state, Utf8(FToken));
    return state.uploaded;
}

std::int64_t TEvernoteFinder::UploadLimit() const
{
    const IUser user = ConnectedUser();
    // A limit the service left out and one it sent as 0 both read 0 here.
    return user && user->__isset.accountLimits ? user->accountLimits.uploadLimit : 0;
}

TDateTime TEvernoteFinder::UploadLimitEnd() const
{
    const IUser user = ConnectedUser();
    if (!user || !user->__isset.accounting) {
        return 0;
    }
    return EdamTimeToLocalDateTime(user->accounting.uploadLimitEnd);
}

bool TEvernoteFinder::Enable() const
{
    std::lock_guard lock(FMutex);
    return FEnable;
}

QString TEvernoteFinder::LastError() const
{
    std::lock_guard lock(FMutex);
    return FLastError;
}

TEvernoteFinder::TConnectionState TEvernoteFinder::ConnectionState() const
{
    std::lock_guard lock(FMutex);
    return FState;
}

// A holder of one of these copies keeps its object after a new AuthToken swaps in another; each
// reads null until the first connect builds it.
std::shared_ptr<TCurlHttpTransport> TEvernoteFinder::IFNoteStoreTransport() const
{
    std::lock_guard lock(FMutex);
    return noteStoreTransport;
}

std::shared_ptr<apache::thrift::protocol::TProtocol> TEvernoteFinder::IFNoteStoreProtocol() const
{
    std::lock_guard lock(FMutex);
    return noteStoreProtocol;
}

INoteStore TEvernoteFinder::IFNoteStore() const
{
    std::lock_guard lock(FMutex);
    return noteStore;
}

IUserStore TEvernoteFinder::IFUserStore() const
{
    std::lock_guard lock(FMutex);
    return userStore;
}

IUser TEvernoteFinder::IFUserStoreUser() const
{
    std::lock_guard lock(FMutex);
    return userStoreUser;
}
