#pragma once

#include <QByteArray>
#include <QStringList>

#include <chrono>

// One accepted connection of a TDdeServer, served on the server's own thread: gathers one request until it is
// whole, too large or its client goes, and answers it with one byte. The socket closes with the object.
class TDdeServerConnection
{
public:
    using TClock = std::chrono::steady_clock;

    enum class TState
    {
        Reading,  // not whole yet: more bytes may come
        Complete, // whole; TakeLines gives it
        TooLarge, // larger than DdeRequest::MaxBytes: to be refused
        Gone,     // the client went away, or the socket failed, before the request was whole
    };

    // Takes over the connected socket fd, which may take until deadline to deliver its request.
    TDdeServerConnection(int fd, TClock::time_point deadline);
    ~TDdeServerConnection();
    TDdeServerConnection(const TDdeServerConnection&) = delete;
    TDdeServerConnection& operator=(const TDdeServerConnection&) = delete;

    int Fd() const { return FFd; }
    TClock::time_point Deadline() const { return FDeadline; }

    // Reads what has arrived, without waiting.
    TState ReadAvailable();
    QStringList TakeLines() { return std::move(FLines); }
    // Sends the one-byte answer; false when the client is no longer there to take it.
    bool Answer(char answer);

    static constexpr char Ack = '\x06';
    static constexpr char Nak = '\x15';

private:
    int FFd;
    TClock::time_point FDeadline;
    QByteArray FReceived;
    QStringList FLines;
};
