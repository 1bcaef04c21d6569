#include "DdeServerConnection.h"

#include "DdeRequest.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

TDdeServerConnection::TDdeServerConnection(int fd, TDeliver deliver, int timeoutMs, QObject* parent)
    : QObject(parent), FFd(fd), FDeliver(std::move(deliver)),
      FNotifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)), FTimer(new QTimer(this))
{
    connect(FNotifier, &QSocketNotifier::activated, this, &TDdeServerConnection::ReadAvailable);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { Finish(0); });
    FTimer->start(timeoutMs);
}

TDdeServerConnection::~TDdeServerConnection()
{
    if (FFd >= 0)
        ::close(FFd);
}

void TDdeServerConnection::ReadAvailable()
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(FFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (count <= 0)
            return Finish(0); // the client went away before ending its request
        FReceived.append(buffer, count);
        const DdeRequest::TParsed parsed = DdeRequest::Parse(FReceived);
        if (parsed.State == DdeRequest::TState::TooLarge)
            return Finish(Nak);
        if (parsed.State == DdeRequest::TState::Complete) {
            // Answered and released first; the lines reach their handler through the event loop after that.
            Finish(Ack);
            return FDeliver(parsed.Lines);
        }
    }
}

void TDdeServerConnection::Finish(char answer)
{
    FNotifier->setEnabled(false);
    FTimer->stop();
    if (answer != 0)
        ::send(FFd, &answer, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(FFd);
    FFd = -1;
    emit Finished();
    deleteLater();
}
