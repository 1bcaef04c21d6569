/*
 * Runs a loopback HTTP/1.1 server for tests: Start opens a listening socket and an accept thread,
 * which gives each connection its own Serve thread. Serve reads requests through Connection, which
 * keeps bytes read past the current request and switches to TLS at once when the first byte looks
 * like a handshake, or after a CONNECT. Each request goes to the handler, and its reply is written
 * back whole, cut short or trickled. FMutex guards the open sockets and the thread list; Stop sets
 * FStopping, shuts every socket down to wake blocked calls, then joins every thread.
 */
#include "FakeHttpServer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

namespace
{
// A request head that grows past this without its blank line ends the connection.
constexpr std::size_t MaxHeaderBytes = 64 * 1024;
// A Content-Length above 256 MiB makes ParseHead fail.
constexpr std::size_t MaxBodyBytes = 256u * 1024u * 1024u;

// A connection that is plain until StartTls.
class Connection
{
public:
    explicit Connection(int fd) : FFd(fd) {}
    // Frees only the TLS state; the socket itself is closed by FakeHttpServer::Forget, after this
    // object is gone.
    ~Connection()
    {
        if (FSsl) {
            SSL_free(FSsl);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool StartTls(SSL_CTX* context)
    {
        FSsl = SSL_new(context);
        // Blocks until the handshake ends; on false the caller drops the connection, and FSsl
        // stays set so that the destructor frees it.
        return FSsl && SSL_set_fd(FSsl, FFd) == 1 && SSL_accept(FSsl) == 1;
    }
    bool IsTls() const { return FSsl != nullptr; }

    long Read(char* buffer, std::size_t size)
    {
        if (FSsl) {
            return SSL_read(FSsl, buffer, static_cast<int>(size));
        }
        return ::recv(FFd, buffer, size, 0);
    }

    // Loops because send may take fewer bytes than offered; MSG_NOSIGNAL keeps a plain send to a
    // closed peer from raising SIGPIPE.
    bool WriteAll(const char* data, std::size_t size)
    {
        while (size > 0) {
            const long written =
                FSsl ? SSL_write(FSsl, data, static_cast<int>(size)) : ::send(FFd, data, size, MSG_NOSIGNAL);
            if (written <= 0) {
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // Reads until text holds at least size bytes; false when the peer closes first.
    bool Fill(std::string& text, std::size_t size)
    {
        // A read may bring more than was asked for; the extra stays in text, which is how Pending
        // keeps the start of a following request.
        char buffer[16384];
        while (text.size() < size) {
            const long got = Read(buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // Bytes read but not yet used, possibly the start of the next pipelined request; ReadRequest
    // consumes from its front.
    std::string Pending;

private:
    int FFd;
    SSL* FSsl = nullptr;
};

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string PathOf(const std::string& target)
{
    std::string path = target;
    if (const auto scheme = path.find("://"); scheme != std::string::npos) {
        const auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    return path.substr(0, path.find('?'));
}

struct RequestHead
{
    FakeHttpRequest Request;
    std::size_t ContentLength = 0;
    bool Close = false;
};

// Fails on a request line without two spaces or a body above MaxBodyBytes; a Content-Length that
// is not a number makes std::stoull throw, which ReadRequest catches.
bool ParseHead(const std::string& head, RequestHead& out)
{
    const auto lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const auto first = line.find(' ');
    const auto second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return false;
    }
    out.Request.Method = line.substr(0, first);
    out.Request.Target = line.substr(first + 1, second - first - 1);
    out.Request.Path = PathOf(out.Request.Target);
    std::size_t pos = lineEnd + 2;
    // A repeated header keeps its last value in Headers.
    while (pos < head.size()) {
        const auto end = head.find("\r\n", pos);
        const std::string header = head.substr(pos, end - pos);
        pos = end == std::string::npos ? head.size() : end + 2;
        const auto colon = header.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string name = Lower(header.substr(0, colon));
        std::string value = header.substr(colon + 1);
        // Only leading blanks are dropped; a value of blanks only becomes empty, since
        // find_first_not_of gives npos and the erase then runs to the end.
        value.erase(0, value.find_first_not_of(' '));
        out.Request.Headers[name] = value;
        if (name == "content-length") {
            out.ContentLength = std::stoull(value);
        } else if (name == "host") {
            out.Request.Host = value;
        } else if (name == "connection" && Lower(value) == "close") {
            out.Close = true;
        }
    }
    return out.ContentLength <= MaxBodyBytes;
}

// The next request of the connection; false when the peer closed or sent something unreadable.
bool ReadRequest(Connection& connection, RequestHead& head)
{
    std::string& data = connection.Pending;
    std::size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
        // Asking for size+1 means at least one more byte; the search then runs over the whole
        // buffer again, so a blank line split across two reads is still found.
        if (data.size() > MaxHeaderBytes || !connection.Fill(data, data.size() + 1)) {
            return false;
        }
    }
    try {
        if (!ParseHead(data.substr(0, end), head)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Removes the head and its 4-byte blank line, leaving any body bytes already read at the
    // front.
    data.erase(0, end + 4);
    // With Content-Length 0 this returns at once; bytes past the body stay in Pending for the next
    // request.
    if (!connection.Fill(data, head.ContentLength)) {
        return false;
    }
    head.Request.Body = data.substr(0, head.ContentLength);
    data.erase(0, head.ContentLength);
    head.Request.Tls = connection.IsTls();
    return true;
}

// Any status other than 200 and 405, 500 included, gets the Internal Server Error phrase.
const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 405:
        return "Method Not Allowed";
    default:
        return "Internal Server Error";
    }
}

// Sends the body byte by byte, pausing by sleep between bytes; false when the client or the server is gone.
bool SendTrickled(Connection& connection, const std::string& body, const std::function<bool()>& sleep)
{
    for (const char byte : body) {
        if (!sleep() || !connection.WriteAll(&byte, 1)) {
            return false;
        }
    }
    return true;
}

bool SendReply(Connection& connection, const FakeHttpReply& reply, const std::function<bool()>& sleep = {})
{
    std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) + "\r\n";
    head += "Content-Type: application/x-thrift\r\n";
    if (!reply.ContentEncoding.empty()) {
        head += "Content-Encoding: " + reply.ContentEncoding + "\r\n";
    }
    // Content-Length always gives the full body size, even when SendBytes cuts the body, so the
    // client sees a body that ends too soon.
    head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n\r\n";
    // SendBytes at npos sends the whole body; e.g. SendBytes 50 of a 101-byte body sends 50 bytes
    // and returns false, which makes Serve drop the connection.
    const std::size_t bodyBytes = std::min(reply.SendBytes, reply.Body.size());
    // Trickling needs a sleep function; the 405 reply to a refused CONNECT passes none and goes
    // out in one write.
    if (reply.Trickle.count() > 0 && sleep) {
        return connection.WriteAll(head.data(), head.size()) &&
               SendTrickled(connection, reply.Body.substr(0, bodyBytes), sleep) && bodyBytes == reply.Body.size();
    }
    // One write: head and body in separate small segments would meet the client's delayed acknowledgement.
    const std::string message = head + reply.Body.substr(0, bodyBytes);
    return connection.WriteAll(message.data(), message.size()) && bodyBytes == reply.Body.size();
}

SSL_CTX* NewTlsContext(const FakeTls::Paths& tls)
{
    // Accepts TLS 1.2 and above, with the chain and PEM key from the given files; a key that does
    // not match the certificate also fails here.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(context, tls.CertFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, tls.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        SSL_CTX_free(context);
        throw std::runtime_error("Cannot set up TLS with " + tls.CertFile);
    }
    return context;
}

int ListenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialised, so the port is 0 and the kernel picks a free one, which getsockname then
    // reads back into port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Backlog 64; any failing step closes the socket and throws with the errno text.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("Cannot listen on 127.0.0.1: " + reason);
    }
    port = ntohs(address.sin_port);
    return fd;
}
} // namespace

FakeHttpServer::FakeHttpServer(Handler handler) : FHandler(std::move(handler)) {}

FakeHttpServer::~FakeHttpServer()
{
    Stop();
}

int FakeHttpServer::Start(const std::optional<FakeTls::Paths>& tls)
{
    // A client that hangs up mid-reply must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The context is built before listening, so a bad certificate throws before any socket or
    // thread exists.
    if (tls) {
        FTlsContext = NewTlsContext(*tls);
    }
    // Cleared so that a server stopped earlier can be started again.
    FStopping = false;
    FListenFd = ListenOnLoopback(FPort);
    // The thread starts only after FListenFd and FPort are set, since AcceptLoop reads FListenFd.
    FAcceptThread = std::thread(&FakeHttpServer::AcceptLoop, this);
    return FPort;
}

void FakeHttpServer::Stop()
{
    // Also runs from the destructor; with no listening socket, as before Start or after an earlier
    // Stop, there is nothing to do.
    if (FListenFd < 0) {
        return;
    }
    {
        // FStopping is set under FMutex, and AcceptLoop checks it under the same lock, so no
        // connection can be registered after this loop has shut the others down; shutdown wakes
        // reads blocked in Serve.
        std::lock_guard lock(FMutex);
        FStopping = true;
        for (const int fd : FOpenFds) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Wakes threads waiting in SleepUnlessStopped, such as trickled replies or the note service's
    // delays.
    FStopped.notify_all();
    ::shutdown(FListenFd, SHUT_RDWR);
    // Shutting the listening socket makes accept4 fail so the loop returns; that thread is joined
    // before FConnections is read, because it appends to the list.
    FAcceptThread.join();
    ::close(FListenFd);
    FListenFd = -1;
    // Each Serve thread closes its own socket through Forget before it ends.
    for (std::thread& connection : FConnections) {
        connection.join();
    }
    FConnections.clear();
    SSL_CTX_free(FTlsContext);
    FTlsContext = nullptr;
}

void FakeHttpServer::SleepUnlessStopped(std::chrono::milliseconds duration)
{
    std::unique_lock lock(FMutex);
    // Returns early once FStopping is set; Stop sets it under FMutex before notifying, so the
    // wake-up cannot be missed.
    FStopped.wait_for(lock, duration, [this] { return FStopping.load(); });
}

void FakeHttpServer::AcceptLoop()
{
    while (!FStopping) {
        // Blocks until a client connects or Stop shuts the socket down; any error other than EINTR
        // or ECONNABORTED ends the loop.
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        std::lock_guard lock(FMutex);
        // Checked again under the lock, since Stop may have begun while accept4 was returning.
        if (FStopping) {
            ::close(fd);
            return;
        }
        FOpenFds.insert(fd);
        // Connection numbers start at 1 and follow the order of acceptance.
        FConnections.emplace_back(&FakeHttpServer::Serve, this, fd, ++FConnectionCount);
    }
}

void FakeHttpServer::Forget(int fd)
{
    std::lock_guard lock(FMutex);
    // The socket leaves FOpenFds and is closed under one lock, so Stop never shuts down a
    // descriptor number already reused by another socket.
    FOpenFds.erase(fd);
    ::close(fd);
}

void FakeHttpServer::Serve(int fd, int connectionNumber)
{
    {
        // The scope ends the Connection, and its TLS state with it, before Forget closes the
        // socket.
        Connection connection(fd);
        unsigned char first = 0;
        // A TLS handshake starts with a handshake record (22); anything else is plain HTTP.
        const bool tlsFirst = FTlsContext && ::recv(fd, &first, 1, MSG_PEEK) == 1 && first == 22;
        // The MSG_PEEK above leaves the byte in the socket, so SSL_accept or ReadRequest still
        // reads it.
        if (tlsFirst && !connection.StartTls(FTlsContext)) {
            Forget(fd);
            return;
        }
        RequestHead head;
        // FStopping is checked between requests; a request still being read is cut off by the
        // shutdown in Stop instead.
        while (!FStopping && ReadRequest(connection, head)) {
            if (head.Request.Method == "CONNECT") {
                // CONNECT is honoured only on a plain connection of a TLS server; otherwise it
                // gets 405 and the connection ends.
                if (!FTlsContext || connection.IsTls()) {
                    SendReply(connection, {405, {}, {}, std::string::npos});
                    break;
                }
                static const char established[] = "HTTP/1.1 200 Connection established\r\n\r\n";
                // After the 200, the same socket becomes TLS and later requests on it are read
                // through that session.
                if (!connection.WriteAll(established, sizeof established - 1) || !connection.StartTls(FTlsContext)) {
                    break;
                }
                // Reset so that fields of the last request, such as Content-Length or Close, do
                // not carry into the next one; ParseHead sets only the headers it sees.
                head = {};
                continue;
            }
            head.Request.Connection = connectionNumber;
            FakeHttpReply reply;
            try {
                reply = FHandler(head.Request);
            } catch (const std::exception& e) {
                // A throwing handler becomes a 500 whose body is the exception's message.
                reply = {500, e.what(), {}, std::string::npos};
            }
            // Returns false once the server stops, so SendTrickled gives up and the connection
            // ends.
            const auto sleep = [this, &reply] {
                SleepUnlessStopped(reply.Trickle);
                return !FStopping;
            };
            // Ends the connection after a failed or cut-short send, or when the client sent
            // Connection: close.
            if (!SendReply(connection, reply, sleep) || head.Close) {
                break;
            }
            head = {};
        }
    }
    Forget(fd);
}
