/*
 * Wraps a TDdeServer for one topic: the conversation keeps the topic, forwards each server request
 * as ExecuteMacro and passes status queries through to the server.
 */
#include "DdeServerConversation.h"

#include "DdeServer.h"
#include "ProcessStart.h"

#include <QFileInfo>

TDdeServerConversation::TDdeServerConversation(const QString& topic, QObject* parent)
    : TDdeServerConversation(ApplicationServiceName(), topic, parent)
{
}

TDdeServerConversation::TDdeServerConversation(const QString& service, const QString& topic, QObject* parent)
    : QObject(parent), FTopic(topic), FServer(new TDdeServer(service, topic, this))
{
    // The signal is connected before Listen, so requests that the server emits once it is
    // listening are forwarded.
    connect(FServer, &TDdeServer::RequestReceived, this, &TDdeServerConversation::ExecuteMacro);
    FServer->Listen();
}

TDdeServerConversation::~TDdeServerConversation() = default;

bool TDdeServerConversation::IsListening() const
{
    return FServer->IsListening();
}

QString TDdeServerConversation::ErrorString() const
{
    return FServer->ErrorString();
}

QString TDdeServerConversation::ApplicationServiceName()
{
    const QString name = QFileInfo(RunningExecutablePath()).fileName();
    // E.g. a file name "app.bin.x" gives "app", because section 0 ends at the first dot.
    return name.section(QLatin1Char('.'), 0, 0);
}
