#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TAccountLoadWorker;
class TEvernoteFinderList;
class TSyncCall;

// Loads the stored accounts into the main window's connection list on worker threads, one per load.
//
// The list guards itself (see TEvernoteFinderList); a load appends only within the list generation that its
// Start began, so an earlier load still running after a reload adds nothing to the new list, and overlapping
// loads end with exactly one connection per stored account. Each worker is a thread named "AccountLoader"
// that this object owns: it is joined on the UI thread once its load has ended, or by the destructor. The
// destructor first stops the hand-off to the UI thread, so that a worker waiting for a UI step is released
// instead of waiting for a thread that is busy joining it; the worker then ends at its next step. The
// hourglass is shown for every load that runs and taken away once per load when it ends, always on the UI
// thread (or by the destructor for loads that had not ended). The hourglass goes up at the next turn of the event
// loop after Start, so that at the program's start it comes after the main window has shown.
class TAccountLoader : public QObject
{
    Q_OBJECT

public:
    using TShowUsername = std::function<void(const QString& username)>;

    // showUsername runs on the UI thread for each connected user, in store order.
    TAccountLoader(std::shared_ptr<TEvernoteFinderList> list, TShowUsername showUsername, QObject* parent = nullptr);
    ~TAccountLoader() override;

    // Empties the list (freeing every connection it owned), starts a worker that loads every stored account and
    // has the hourglass shown; returns at once. An earlier load still running is told to stop.
    void Start();
    // True while some load has not ended.
    bool Busy() const { return !FLoads.empty(); }

signals:
    // A load ended; the hourglass of that load is gone.
    void LoadFinished();
    // A load appended a connection to the list, or one of its connections ended connecting (on the UI thread).
    void AccountsChanged();

private:
    struct TLoad;
    void ShowHourglass(TLoad& load);
    void HideHourglass(TLoad& load);
    void Finish(TLoad* load);

    std::shared_ptr<TEvernoteFinderList> FList;
    TShowUsername FShowUsername;
    TSyncCall* FSyncCall;
    std::vector<std::unique_ptr<TLoad>> FLoads;
};
