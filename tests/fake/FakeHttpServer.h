#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakeTls.h"

struct ssl_ctx_st;

// One request as the fake server received it.
struct FakeHttpRequest
{
    std::string Method;
    std::string Target; // as on the request line: a path, or a whole URL when the server is used as proxy
    std::string Path;   // the path of Target, without query
    std::string Host;   // the Host header
    std::map<std::string, std::string> Headers; // by lower-case name
    std::string Body;
    bool Tls = false;
    int Connection = 0; // which connection it came on, counted from 1 in order of acceptance
};

// The reply to send; SendBytes below the body's size sends only that much of it and then drops the
// connection, as a server that dies mid-reply.
struct FakeHttpReply
{
    int Status = 200;
    std::string Body;
    std::string ContentEncoding; // sent as Content-Encoding when not empty
    std::size_t SendBytes = std::string::npos;
    // Above zero: the body goes out one byte at a time, this far apart, as from a server that trickles.
    std::chrono::milliseconds Trickle{0};
};

// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for tests: keep-alive connections, one thread each;
// with TLS it serves HTTPS and also takes plain requests, CONNECT included, so that it can stand in as the
// proxy of a host name that does not resolve.
class FakeHttpServer
{
public:
    using Handler = std::function<FakeHttpReply(const FakeHttpRequest&)>;

    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // Starts listening; returns the port. Throws std::runtime_error when it cannot.
    int Start(const std::optional<FakeTls::Paths>& tls);
    // Stops listening, drops every connection and waits for their threads.
    void Stop();
    int Port() const { return FPort; }
    bool IsTls() const { return FTlsContext != nullptr; }
    // Waits for the given time or until the server stops, whichever comes first.
    void SleepUnlessStopped(std::chrono::milliseconds duration);

private:
    void AcceptLoop();
    void Serve(int fd, int connectionNumber);
    void Forget(int fd);

    Handler FHandler;
    ssl_ctx_st* FTlsContext = nullptr;
    int FListenFd = -1;
    int FPort = 0;
    std::atomic<bool> FStopping{false};
    std::thread FAcceptThread;
    std::mutex FMutex;
    std::condition_variable FStopped;
    std::set<int> FOpenFds;
    int FConnectionCount = 0;
    std::vector<std::thread> FConnections;
};
