#include "MutexCheck.h"

#include "CommandLine.h"
#include "DdeClient.h"
#include "DdeRequest.h"
#include "NamedMutex.h"
#include "ProcessStart.h"

#include <mutex>

namespace
{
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
    const TPlatform current = CurrentPlatform();
    TDdeClient client;
    if (!client.Connect(ddeTopic)) {
        if (!current.StartExecutable(current.ExecutablePath()) || !client.Connect(ddeTopic))
            return false;
    }
    const QByteArray request = DdeRequest::Encode(postList);
    // A request the server would refuse is not sent at all.
    if (request.size() > DdeRequest::MaxBytes)
        return false;
    return client.Execute(request);
}
