#include "MutexCheck.h"

#include "CommandLine.h"
#include "DdeClient.h"
#include "DdeRequest.h"
#include "NamedMutex.h"
#include "ProcessStart.h"

#include <mutex>

namespace
{
// The running instance answers from a thread of its own as soon as the request is whole, however busy its window
// is; the wait bounds only an instance that does not answer at all (stopped or hung), as long as the one for a
// full queue.
constexpr int AckWaitMs = TDdeClient::DefaultBusyWaitMs;

TMutexCheck::TPlatform DefaultPlatform()
{
    return {&RunningExecutablePath, &StartExecutable, &CommandLineParameters};
}

std::mutex platformMutex;
TMutexCheck::TPlatform platform = DefaultPlatform();

TMutexCheck::TPlatform CurrentPlatform()
{
    const std::lock_guard guard(platformMutex);
    return platform;
}
} // namespace

void TMutexCheck::SetPlatform(const TPlatform& replacement)
{
    const std::lock_guard guard(platformMutex);
    platform = replacement;
}

void TMutexCheck::ResetPlatform()
{
    SetPlatform(DefaultPlatform());
}

TMutexCheck::TMutexCheck(const QString& mutexStr)
{
    FMutexName = mutexStr;
    if (FMutexName.isEmpty())
        FMutexName = CurrentPlatform().ExecutablePath().replace(QLatin1Char('/'), QLatin1Char('_'));
    const TNamedMutex mutex = CreateNamedMutex(FMutexName);
    FAlreadyExists = mutex.Created && mutex.AlreadyExists;
}

// The mutex is not given up here: like the tool's own process, the name stays taken until the process ends.
TMutexCheck::~TMutexCheck() = default;

bool TMutexCheck::PostParamDDE(const QString& ddeService, const QString& ddeTopic)
{
    const QStringList parameters = CurrentPlatform().Parameters();
    if (parameters.isEmpty())
        return false;
    return PostListDDE(ddeService, ddeTopic, parameters);
}

bool TMutexCheck::PostStringDDE(const QString& ddeService, const QString& ddeTopic, const QString& postStr)
{
    return PostListDDE(ddeService, ddeTopic, QStringList{postStr});
}

bool TMutexCheck::PostListDDE(const QString& ddeService, const QString& ddeTopic, const QStringList& postList)
{
    Q_UNUSED(ddeService)
    FPostError.clear();
    const QByteArray request = DdeRequest::Encode(postList);
    // A request the server would refuse is not sent at all.
    if (request.size() > DdeRequest::MaxBytes) {
        FPostError = QStringLiteral("the parameters take more than %1 bytes").arg(DdeRequest::MaxBytes);
        return false;
    }
    const TPlatform current = CurrentPlatform();
    TDdeClient client;
    bool connected = client.Connect(ddeTopic);
    // A server that is there but busy gains nothing from another instance.
    if (!connected && !client.ServerBusy() && current.StartExecutable(current.ExecutablePath()))
        connected = client.Connect(ddeTopic);
    if (!connected) {
        if (client.ServerBusy())
            FPostError = QStringLiteral("the running instance took no connection within %1 s")
                             .arg(TDdeClient::DefaultBusyWaitMs / 1000);
        return false;
    }
    if (!client.Execute(request, AckWaitMs)) {
        FPostError = QStringLiteral("the request could not be written to the running instance");
        return false;
    }
    // Written is not taken: a running instance that never reads it would lose the request without a word.
    if (!client.Acknowledged()) {
        FPostError =
            QStringLiteral("the running instance did not confirm the request within %1 s").arg(AckWaitMs / 1000);
        return false;
    }
    return true;
}
