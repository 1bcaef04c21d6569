#include "SyncCall.h"

#include <QThread>

#include <utility>

TSyncCall::TSyncCall(QObject* parent) : QObject(parent) {}

TSyncCall::~TSyncCall()
{
    Stop();
}

bool TSyncCall::Run(std::function<void()> step)
{
    if (QThread::currentThread() == thread()) {
        if (Stopped())
            return false;
        step();
        return true;
    }
    auto pending = std::make_shared<TStep>();
    pending->Body = std::move(step);
    std::unique_lock lock(FMutex);
    if (FStopped)
        return false;
    FPending.push_back(pending);
    // Posted while the lock is held, so Stop and the object's end cannot come between the check and the post.
    QMetaObject::invokeMethod(this, "RunPending", Qt::QueuedConnection);
    FDone.wait(lock, [&] { return pending->Done || FStopped; });
    if (!pending->Done)
        return false;
    // Taken out, not copied: the step may be freed last on the owner's thread, which must not free the error
    // there (see RunPending).
    if (const std::exception_ptr error = std::exchange(pending->Error, nullptr))
        std::rethrow_exception(error);
    return true;
}

bool TSyncCall::Post(std::function<void()> step)
{
    auto pending = std::make_shared<TStep>();
    pending->Body = std::move(step);
    return Queue(pending);
}

bool TSyncCall::Queue(const std::shared_ptr<TStep>& step)
{
    const std::lock_guard lock(FMutex);
    if (FStopped)
        return false;
    FPending.push_back(step);
    QMetaObject::invokeMethod(this, "RunPending", Qt::QueuedConnection);
    return true;
}

void TSyncCall::Stop()
{
    std::deque<std::shared_ptr<TStep>> dropped;
    {
        const std::lock_guard lock(FMutex);
        FStopped = true;
        dropped.swap(FPending);
    }
    FDone.notify_all();
}

bool TSyncCall::Stopped() const
{
    const std::lock_guard lock(FMutex);
    return FStopped;
}

std::shared_ptr<TSyncCall::TStep> TSyncCall::TakeNext()
{
    const std::lock_guard lock(FMutex);
    if (FStopped || FPending.empty())
        return nullptr;
    std::shared_ptr<TStep> next = FPending.front();
    FPending.pop_front();
    return next;
}

void TSyncCall::RunPending()
{
    // One queued event may find several steps, or none when an earlier event took them already.
    while (std::shared_ptr<TStep> step = TakeNext()) {
        std::exception_ptr error;
        try {
            step->Body();
        } catch (...) {
            error = std::current_exception();
        }
        {
            // Moved, so that only the waiting worker holds the error once it wakes, and frees it there: its
            // reference count lives in the C++ runtime, where ThreadSanitizer cannot see the worker's last use
            // come before a free on this thread.
            const std::lock_guard lock(FMutex);
            step->Done = true;
            step->Error = std::move(error);
        }
        FDone.notify_all();
    }
}
