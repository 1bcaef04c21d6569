#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class QTimer;

// One accepted connection of a TDdeServer: reads one request, answers ACK or NAK, closes, says Finished, hands
// the request's lines on and deletes itself.
class TDdeServerConnection : public QObject
{
    Q_OBJECT

public:
    using TDeliver = std::function<void(const QStringList& lines)>;
    TDdeServerConnection(int fd, TDeliver deliver, int timeoutMs, QObject* parent);
    ~TDdeServerConnection() override;

    static constexpr char Ack = '\x06';
    static constexpr char Nak = '\x15';

signals:
    // The connection has answered and closed its socket; the object goes later.
    void Finished();

private:
    void ReadAvailable();
    void Finish(char answer);

    int FFd;
    TDeliver FDeliver;
    QByteArray FReceived;
    QSocketNotifier* FNotifier;
    QTimer* FTimer;
};
