#include "AccountLoader.h"

#include "AccountLoadWorker.h"
#include "CurlHttpTransport.h"
#include "EvernoteFinderList.h"
#include "SyncCall.h"

#include <QCursor>
#include <QGuiApplication>

#include <pthread.h>

#include <utility>

struct TAccountLoader::TLoad
{
    std::unique_ptr<TAccountLoadWorker> Worker;
    std::thread Thread;
    // The hourglass this load put up and has not taken away yet.
    bool Hourglass = false;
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
        HideHourglass(*load);
    }
}

void TAccountLoader::Start()
{
    for (const auto& earlier : FLoads)
        earlier->Worker->Cancel();
    const std::uint64_t generation = FList->Clear();
    auto load = std::make_unique<TLoad>();
    load->Worker = std::make_unique<TAccountLoadWorker>(FList, generation, *FSyncCall, FShowUsername,
                                                        [this] { emit AccountsChanged(); });
    TLoad* started = load.get();
    FLoads.push_back(std::move(load));
    // The hourglass goes up from the event loop. Set here, at the start of the program, it would be read from
    // the cursor theme (an animated one is megabytes) on the way to showing the main window. It is posted before
    // the worker exists, so it always comes before the load's end.
    QMetaObject::invokeMethod(
        this, [this, started] { ShowHourglass(*started); }, Qt::QueuedConnection);
    started->Thread = std::thread([this, started] {
        started->Worker->Execute();
        // When the hand-off has stopped, the destructor joins this thread and takes the hourglass away.
        FSyncCall->Post([this, started] { Finish(started); });
    });
    ::pthread_setname_np(started->Thread.native_handle(), "AccountLoader");
}

void TAccountLoader::ShowHourglass(TLoad& load)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    load.Hourglass = true;
}

void TAccountLoader::HideHourglass(TLoad& load)
{
    if (std::exchange(load.Hourglass, false))
        QGuiApplication::restoreOverrideCursor();
}

void TAccountLoader::Finish(TLoad* load)
{
    load->Thread.join();
    HideHourglass(*load);
    std::erase_if(FLoads, [load](const auto& item) { return item.get() == load; });
    emit LoadFinished();
}
