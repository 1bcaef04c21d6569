#pragma once

#include "ProcessLock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

class TDdeServerThread;

// The serving end of local execute requests for one service and topic. A thread of its own accepts, reads and
// answers the connections, so a request is acknowledged as soon as it has arrived whole, however long the
// thread that owns the server is busy; the acknowledgement says that the request is queued for that thread.
// There each request's lines come out with RequestReceived, queued, in the order the requests arrived, one per
// turn of the thread's event loop (modal loops included), so a handler may open dialogs or delete the server.
// Only processes of the same user are served, and a request larger than DdeRequest::MaxBytes is refused unread.
// At most MaxConnections connections are served at once; further ones wait in the listening queue
// (ListenBacklog long) until one ends. A connection ends as soon as its request is read and answered, its
// client leaves, or its time (ConnectionTimeoutMs) is up.
// A request is taken only when its client was still there to be told. When the serving thread runs out of
// descriptors, accepting pauses for AcceptRetryMs instead of being retried at once, since the waiting
// connection keeps the socket readable.
// Closing (or deleting) the server drops the requests that have not come out yet, as one that arrives when no
// server listens is lost: their clients were told that they arrived, not that they were handled.
class TDdeServer : public QObject
{
    Q_OBJECT

public:
    // connectionTimeout is how long each connection may take (ConnectionTimeoutMs for the tool); tests set a shorter
    // one to see a stalled client dropped without waiting that long, and a longer one to see that a client that
    // leaves frees its place at once.
    TDdeServer(const QString& service, const QString& topic, QObject* parent = nullptr,
               std::chrono::milliseconds connectionTimeout = std::chrono::milliseconds(ConnectionTimeoutMs));
    ~TDdeServer() override;

    // Takes the server's lock, removes a socket a dead server left behind and listens. False, with the
    // reason in ErrorString(), when another live server holds the name or the socket cannot be made.
    bool Listen();
    // Stops the serving thread at once; connections still being read close unanswered.
    void Close();
    bool IsListening() const { return FFd >= 0; }
    const QString& ErrorString() const { return FError; }
    const QString& SocketPath() const { return FPath; }

    // How long a connection may take to deliver its request; one that takes longer is closed unanswered.
    static constexpr int ConnectionTimeoutMs = 10000;
    static constexpr int MaxConnections = 16;
    static constexpr int ListenBacklog = 16;
    static constexpr int AcceptRetryMs = 250;

signals:
    void RequestReceived(const QStringList& lines);

private:
    bool Fail(const QString& error);
    // On the serving thread.
    void Queue(QStringList lines);
    // With FQueuedMutex held.
    void PostDelivery();
    // On the server's own thread: hands on the oldest queued request.
    void DeliverNext();

    QString FService;
    QString FTopic;
    QString FPath;
    QString FError;
    const std::chrono::milliseconds FConnectionTimeout;
    TProcessLock FLock;
    int FFd = -1;
    std::unique_ptr<TDdeServerThread> FThread;
    std::mutex FQueuedMutex;
    std::deque<QStringList> FQueued;
    // Whether a call of DeliverNext is on its way; there is at most one.
    bool FDeliveryPosted = false;
};
