#pragma once

#include "DdeServerConnection.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// The thread that serves a TDdeServer's listening socket, so that a request is taken and answered however long
// the server's own thread is busy. It accepts connections of the same user only, at most
// TDdeServer::MaxConnections at once, reads each one's request and answers it. Each whole request whose client
// took the acknowledgement goes to Deliver, called on this thread, in the order the requests became whole.
class TDdeServerThread
{
public:
    using TDeliver = std::function<void(QStringList lines)>;

    // Serves listenFd, which stays the caller's, until the object goes, closing each connection that has not
    // delivered its request within connectionTimeout; null, with the reason in error, when the thread cannot be
    // started.
    static std::unique_ptr<TDdeServerThread> Start(int listenFd, std::chrono::milliseconds connectionTimeout,
                                                   TDeliver deliver, QString& error);
    // Stops the thread at once; connections still being read close unanswered.
    ~TDdeServerThread();
    TDdeServerThread(const TDdeServerThread&) = delete;
    TDdeServerThread& operator=(const TDdeServerThread&) = delete;

private:
    using TClock = TDdeServerConnection::TClock;

    TDdeServerThread(int listenFd, int wakeFd, std::chrono::milliseconds connectionTimeout, TDeliver deliver);
    void Run();
    int PollTimeoutMs(TClock::time_point now) const;
    void DropStalled(TClock::time_point now);
    void AcceptPending();
    // True once the connection has ended.
    bool Serve(TDdeServerConnection& connection);

    const int FListenFd;
    // Written to stop the thread.
    const int FWakeFd;
    const std::chrono::milliseconds FConnectionTimeout;
    const TDeliver FDeliver;
    std::vector<std::unique_ptr<TDdeServerConnection>> FConnections;
    // Until then accepting rests, after the process ran out of descriptors or memory.
    TClock::time_point FResumeAt;
    std::thread FThread;
};
