/*
 * Gathers one connection's request without blocking and answers it with one byte. ReadAvailable
 * drains what the socket holds, re-parsing the whole buffer after each chunk, until the request is
 * whole, too large or its client gone.
 */
#include "DdeServerConnection.h"

#include "DdeRequest.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

TDdeServerConnection::TDdeServerConnection(int fd, TClock::time_point deadline) : FFd(fd), FDeadline(deadline) {}

TDdeServerConnection::~TDdeServerConnection()
{
    ::close(FFd);
}

TDdeServerConnection::TState TDdeServerConnection::ReadAvailable()
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(FFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return TState::Reading;
        // Zero is the client's orderly close; any other error ends the connection as Gone too.
        if (count <= 0)
            return TState::Gone;
        FReceived.append(buffer, count);
        DdeRequest::TParsed parsed = DdeRequest::Parse(FReceived);
        if (parsed.State == DdeRequest::TState::TooLarge)
            return TState::TooLarge;
        if (parsed.State == DdeRequest::TState::Complete) {
            FLines = std::move(parsed.Lines);
            return TState::Complete;
        }
    }
}

bool TDdeServerConnection::Answer(char answer)
{
    for (;;) {
        // MSG_NOSIGNAL makes a vanished client give an error instead of SIGPIPE.
        const ssize_t sent = ::send(FFd, &answer, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        return sent == 1;
    }
}
