#pragma once

#include "ProcessLock.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// The serving end of local execute requests for one service and topic. It listens inside the thread's event
// loop (modal loops included) and delivers each request's lines with RequestReceived, queued, so a handler
// may open dialogs or delete the server. Only processes of the same user are served; a request is
// acknowledged once it has arrived whole, and one larger than DdeRequest::MaxBytes is refused unread. At most
// MaxConnections connections are served at once; further ones wait in the listening queue (ListenBacklog
// long) until one ends. A connection ends as soon as its request is read and answered, before the request is
// handled, so a handler that keeps a dialog open holds no connection.
// When the process is out of descriptors, accepting pauses for AcceptRetryMs instead of being retried at
// once, since the waiting connection keeps the socket readable.
class TDdeServer : public QObject
{
    Q_OBJECT

public:
    TDdeServer(const QString& service, const QString& topic, QObject* parent = nullptr);
    ~TDdeServer() override;

    // Takes the server's lock, removes a socket a dead server left behind and listens. False, with the
    // reason in ErrorString(), when another live server holds the name or the socket cannot be made.
    bool Listen();
    void Close();
    bool IsListening() const { return FFd >= 0; }
    const QString& ErrorString() const { return FError; }
    const QString& SocketPath() const { return FPath; }

    // How long a connection may take to deliver its request.
    static constexpr int ConnectionTimeoutMs = 10000;
    static constexpr int MaxConnections = 16;
    static constexpr int ListenBacklog = 16;
    static constexpr int AcceptRetryMs = 250;

signals:
    void RequestReceived(const QStringList& lines);

private:
    bool Fail(const QString& error);
    void AcceptPending();
    bool AcceptOne();
    void PauseAccepting();
    void ResumeAccepting();
    void ConnectionEnded();

    QString FService;
    QString FTopic;
    QString FPath;
    QString FError;
    TProcessLock FLock;
    int FFd = -1;
    QSocketNotifier* FNotifier = nullptr;
    QTimer* FRetryTimer;
    int FConnections = 0;
};
