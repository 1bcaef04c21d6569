#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TDdeServer;

// The serving side of a conversation on one topic: while it exists and listens, a second process's hand-over
// on that topic arrives here as ExecuteMacro, on the thread that owns the object, also while a modal dialog
// runs. The sender is answered as soon as its hand-over is whole, however busy that thread is; hand-overs
// that have not come out yet when the conversation goes are lost with it. The service is the executable's file
// name up to its first ".".
class TDdeServerConversation : public QObject
{
    Q_OBJECT

public:
    // Starts listening at once; IsListening() and ErrorString() tell whether that worked.
    explicit TDdeServerConversation(const QString& topic, QObject* parent = nullptr);
    TDdeServerConversation(const QString& service, const QString& topic, QObject* parent);
    ~TDdeServerConversation() override;

    const QString& Topic() const { return FTopic; }
    bool IsListening() const;
    QString ErrorString() const;

    // The service name of this process: the executable's file name up to its first ".".
    static QString ApplicationServiceName();

signals:
    // The lines of one execute request, split at its line breaks.
    void ExecuteMacro(const QStringList& lines);

private:
    QString FTopic;
    TDdeServer* FServer;
};
