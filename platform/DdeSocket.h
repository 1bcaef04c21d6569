#pragma once

#include <QString>
#include <QStringList>

// Where conversations meet: one local socket per server, named by its topic and service, in the user's
// private runtime folder.
namespace DdeSocket
{
// The socket path of a server of the service and topic; empty without a private runtime folder.
QString ServerPath(const QString& service, const QString& topic);
// The lock file a server holds while it serves that socket.
QString LockPath(const QString& socketPath);
// The sockets in the folder that serve the topic, whatever their service, in name order.
QStringList PathsServingTopic(const QString& topic);
// True when the process at the other end of the connected socket runs as this user.
bool PeerIsSameUser(int fd);
} // namespace DdeSocket
