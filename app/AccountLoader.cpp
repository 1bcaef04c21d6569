#include "AccountLoader.h"

#include "AccountLoadWorker.h"
#include "CurlHttpTransport.h"
#include "EvernoteFinderList.h"
#include "SyncCall.h"

#include <QCursor>
#include <QGuiApplication>

#include <pthread.h>

struct TAccountLoader::TLoad
{
    std::unique_ptr<TAccountLoadWorker> Worker;
    std::thread Thread;
};

TAccountLoader::TAccountLoader(std::shared_ptr<TEvernoteFinderList> list, TShowUsername showUsername, QObject* parent)
    : QObject(parent), FList(std::move(list)), FShowUsername(std::move(showUsername)), FSyncCall(new TSyncCall(this))
{
}

TAccountLoader::~TAccountLoader()
{
    FSyncCall->Stop();
    // The window is going: a worker in the middle of connecting an account need not wait for the network.
    if (!FLoads.empty())
        TCurlHttpTransport::CancelRunningTransfers();
    for (const auto& load : FLoads) {
        load->Worker->Cancel();
        load->Thread.join();
        QGuiApplication::restoreOverrideCursor();
    }
}

void TAccountLoader::Start()
{
    for (const auto& earlier : FLoads)
        earlier->Worker->Cancel();
    const std::uint64_t generation = FList->Clear();
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    auto load = std::make_unique<TLoad>();
    load->Worker = std::make_unique<TAccountLoadWorker>(FList, generation, *FSyncCall, FShowUsername);
    TLoad* started = load.get();
    FLoads.push_back(std::move(load));
    started->Thread = std::thread([this, started] {
        started->Worker->Execute();
        // When the hand-off has stopped, the destructor joins this thread and takes the hourglass away.
        FSyncCall->Post([this, started] { Finish(started); });
    });
    ::pthread_setname_np(started->Thread.native_handle(), "AccountLoader");
}

void TAccountLoader::Finish(TLoad* load)
{
    load->Thread.join();
    QGuiApplication::restoreOverrideCursor();
    std::erase_if(FLoads, [load](const auto& item) { return item.get() == load; });
    emit LoadFinished();
}
