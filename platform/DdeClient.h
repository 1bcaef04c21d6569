#pragma once

#include <QByteArray>
#include <QString>

// The asking end of a local execute request: connects to any server of a topic, whatever its service, sends
// one request and waits a bounded time for the acknowledgement. A server whose queue of waiting connections is
// full (a burst of requests) is asked again at growing intervals for a bounded time, since its queue drains as
// soon as the server gets to it.
class TDdeClient
{
public:
    TDdeClient() = default;
    ~TDdeClient();
    TDdeClient(const TDdeClient&) = delete;
    TDdeClient& operator=(const TDdeClient&) = delete;

    // Connects to the first server, in name order, that accepts and runs as this user, trying again for up to
    // busyWaitMs while a server's queue is full. False when none accepts; ServerBusy() then tells whether one
    // was there but stayed full the whole time.
    bool Connect(const QString& topic, int busyWaitMs = DefaultBusyWaitMs);
    // Sends one request (see DdeRequest) and waits up to ackWaitMs for the server's answer; true when the
    // request was written whole. The answer itself does not change the result; Acknowledged() tells it.
    bool Execute(const QByteArray& request, int ackWaitMs = 2000);
    void Disconnect();

    bool IsConnected() const { return FFd >= 0; }
    bool Acknowledged() const { return FAcknowledged; }
    bool ServerBusy() const { return FServerBusy; }

    static constexpr int DefaultBusyWaitMs = 10000;

private:
    enum class TAttempt
    {
        Connected,
        Busy,
        Refused
    };
    TAttempt ConnectTo(const QString& path);

    int FFd = -1;
    bool FAcknowledged = false;
    bool FServerBusy = false;
};
