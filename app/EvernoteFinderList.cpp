/*
 * Implements the connection list, with every member locking FMutex for its whole body, so readers
 * get copies (one item, or the whole list) taken under the lock. Delete, Remove and Clear move the
 * dropped connections into a local declared before the lock guard; locals are destroyed in reverse
 * order, so the mutex is unlocked before those connections are released. Clear's generation count
 * is what AddInGeneration checks.
 */
#include "EvernoteFinderList.h"

#include "RuDuduzuUtils.h"

#include <algorithm>

int TEvernoteFinderList::Count() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(FItems.size());
}

TEvernoteFinderList::TItem TEvernoteFinderList::Items(int index) const
{
    std::lock_guard lock(FMutex);
    // A negative or too large index gives an empty pointer instead of failing.
    return index >= 0 && index < FItems.size() ? FItems.at(index) : TItem();
}

QList<TEvernoteFinderList::TItem> TEvernoteFinderList::Snapshot() const
{
    std::lock_guard lock(FMutex);
    return FItems;
}

int TEvernoteFinderList::IndexOf(const TEvernoteFinder* finder) const
{
    std::lock_guard lock(FMutex);
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i).get() == finder) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TEvernoteFinderList::Add(TItem finder)
{
    std::lock_guard lock(FMutex);
    FItems.append(std::move(finder));
}

bool TEvernoteFinderList::AddInGeneration(std::uint64_t generation, TItem finder)
{
    std::lock_guard lock(FMutex);
    if (generation != FGeneration) {
        return false;
    }
    FItems.append(std::move(finder));
    return true;
}

void TEvernoteFinderList::Delete(int index)
{
    TItem dropped;
    std::lock_guard lock(FMutex);
    if (index >= 0 && index < FItems.size()) {
        dropped = FItems.takeAt(index);
    }
}

bool TEvernoteFinderList::Remove(const TEvernoteFinder* finder)
{
    // A dropped connection is released after the lock, outside the list's critical section.
    TItem dropped;
    std::lock_guard lock(FMutex);
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i).get() == finder) {
            dropped = FItems.takeAt(i);
            return true;
        }
    }
    return false;
}

std::uint64_t TEvernoteFinderList::Clear()
{
    QList<TItem> dropped;
    std::lock_guard lock(FMutex);
    dropped.swap(FItems);
    // For example, a generation of 0 becomes 1, and a worker still holding 0 is then refused by
    // AddInGeneration.
    return ++FGeneration;
}

std::uint64_t TEvernoteFinderList::Generation() const
{
    std::lock_guard lock(FMutex);
    return FGeneration;
}

bool TEvernoteFinderList::HasFailedConnection() const
{
    // Works on a copy, so ConnectionState is called without holding the list's mutex.
    const QList<TItem> items = Snapshot();
    return std::any_of(items.cbegin(), items.cend(), [](const TItem& finder) {
        return finder->ConnectionState() == TEvernoteFinder::TConnectionState::Failed;
    });
}
