#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class QTimer;

// One accepted connection of a TDdeServer: reads one request, answers ACK or NAK, closes and deletes itself.
class TDdeServerConnection : public QObject
{
    Q_OBJECT

public:
    using TDeliver = std::function<void(const QStringList& lines)>;
    TDdeServerConnection(int fd, TDeliver deliver, int timeoutMs, QObject* parent);
    ~TDdeServerConnection() override;

    static constexpr char Ack = '\x06';
    static constexpr char Nak = '\x15';

private:
    void ReadAvailable();
    void Finish(char answer);

    int FFd;
    TDeliver FDeliver;
    QByteArray FReceived;
    QSocketNotifier* FNotifier;
    QTimer* FTimer;
};
