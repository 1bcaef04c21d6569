#pragma once

#include <QList>

#include <cstdint>
#include <memory>
#include <mutex>

class TEvernoteFinder;

// The tool's list of account connections, in the order they were added.
//
// The account loader's worker appends to it while the UI thread reads and changes it, so every operation
// takes the list's mutex: neither side ever sees a half-changed list. Connections are shared: whoever
// holds one (a timestamp window, the loader while it connects) keeps it alive after the list dropped it,
// so no freed connection is ever used. Each Clear starts a new generation, and an append tagged with an
// older generation is refused: a worker of an earlier load can never add to the list of a later one.
class TEvernoteFinderList
{
public:
    using TItem = std::shared_ptr<TEvernoteFinder>;

    int Count() const;
    TItem Items(int index) const;
    // The connections as they are now.
    QList<TItem> Snapshot() const;
    int IndexOf(const TEvernoteFinder* finder) const;
    void Add(TItem finder);
    // Appends only while the list is still in the given generation; false when a Clear came between.
    bool AddInGeneration(std::uint64_t generation, TItem finder);
    void Delete(int index);
    bool Remove(const TEvernoteFinder* finder);
    // Drops every connection and starts a new generation, which it returns.
    std::uint64_t Clear();
    std::uint64_t Generation() const;
    // True when some connection's last attempt to connect failed.
    bool HasFailedConnection() const;

private:
    mutable std::mutex FMutex;
    QList<TItem> FItems;
    std::uint64_t FGeneration = 0;
};
