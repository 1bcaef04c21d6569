#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

// Hands steps from worker threads to the thread that owns this object (the UI thread). Run blocks the worker
// until its step has run there and raises again in the worker what the step raised; Post only queues. Steps
// run while the owner's thread processes events, in its main loop or in any modal loop.
//
// Stop (also done by the destructor) ends the hand-off for good: a worker blocked in Run wakes at once with
// false, steps not yet run are dropped, and later calls give false at once. An owner may therefore join its
// workers right after Stop without waiting on a worker that waits on it. Since a worker may go on after Stop
// while the owner's thread still unwinds, a step must own what it touches (capture by value or shared
// pointer), never a worker's local by reference.
class TSyncCall : public QObject
{
    Q_OBJECT

public:
    explicit TSyncCall(QObject* parent = nullptr);
    ~TSyncCall() override;
    TSyncCall(const TSyncCall&) = delete;
    TSyncCall& operator=(const TSyncCall&) = delete;

    // Runs step on the owner's thread and waits for it; true when it ran. On the owner's thread itself the
    // step runs at once.
    bool Run(std::function<void()> step);
    // Queues step for the owner's thread without waiting; false when stopped. An error it raises is dropped
    // there, so a posted step handles its own errors.
    bool Post(std::function<void()> step);
    // Call on the owner's thread.
    void Stop();
    bool Stopped() const;

private slots:
    void RunPending();

private:
    struct TStep
    {
        std::function<void()> Body;
        bool Done = false;
        std::exception_ptr Error;
    };

    bool Queue(const std::shared_ptr<TStep>& step);
    std::shared_ptr<TStep> TakeNext();

    mutable std::mutex FMutex;
    std::condition_variable FDone;
    std::deque<std::shared_ptr<TStep>> FPending;
    bool FStopped = false;
};
