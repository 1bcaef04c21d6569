#pragma once

#include <QLocalSocket>
#include <QString>

// Sends one command to the end-to-end driver's control socket in controlDir and gives its one-line answer, or
// "no-connection" when the driver does not listen (yet).
inline QString AskDriver(const QString& controlDir, const QString& command)
{
    QLocalSocket socket;
    socket.connectToServer(controlDir + QStringLiteral("/control"));
    if (!socket.waitForConnected(2000))
        return QStringLiteral("no-connection");
    socket.write(command.toUtf8() + '\n');
    while (!socket.canReadLine() && socket.waitForReadyRead(30000)) {
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}
