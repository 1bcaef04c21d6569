#pragma once

#include <QByteArray>
#include <QString>

// The asking end of a local execute request: connects to any server of a topic, whatever its service, sends
// one request and waits a bounded time for the acknowledgement.
class TDdeClient
{
public:
    TDdeClient() = default;
    ~TDdeClient();
    TDdeClient(const TDdeClient&) = delete;
    TDdeClient& operator=(const TDdeClient&) = delete;

    // Connects to the first server, in name order, that accepts and runs as this user. False when none does.
    bool Connect(const QString& topic, int timeoutMs = 2000);
    // Sends one request (see DdeRequest) and waits up to ackWaitMs for the server's answer; true when the
    // request was written whole. The answer itself does not change the result; Acknowledged() tells it.
    bool Execute(const QByteArray& request, int ackWaitMs = 2000);
    void Disconnect();

    bool IsConnected() const { return FFd >= 0; }
    bool Acknowledged() const { return FAcknowledged; }

private:
    bool ConnectTo(const QString& path, int timeoutMs);

    int FFd = -1;
    bool FAcknowledged = false;
};
