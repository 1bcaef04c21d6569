#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TEvernoteFinder;
class TEvernoteFinderList;
class TSyncCall;

// One load of the stored accounts, run on a worker thread: for each section of the account store, in file
// order, the stored parameter text is read and decrypted on the UI thread, a connection is made from it and
// appended to the list, and, while its token has not expired, connected on the worker; a connected user's name
// is then shown on the UI thread. A connection that is to be connected reads as connecting from the moment it is
// in the list. The UI thread is told each time a connection is appended and each time one has ended connecting.
//
// The load belongs to one generation of the list: it appends only while the list is still in that generation
// and shows names only then, so after a reload (or the window's end) an earlier load adds nothing anywhere. It
// also stops at the next section once Cancel is called or the hand-off to the UI thread has stopped.
class TAccountLoadWorker
{
public:
    using TShowUsername = std::function<void(const QString& username)>;
    using TAccountsChanged = std::function<void()>;

    TAccountLoadWorker(std::shared_ptr<TEvernoteFinderList> list, std::uint64_t generation, TSyncCall& syncCall,
                       TShowUsername showUsername, TAccountsChanged accountsChanged);

    // Runs the load to its end, or to the first error, which ends it without a message.
    void Execute();
    void Cancel() { FCancelled = true; }

private:
    bool LoadSection(const QString& section);
    bool ReadRawOnUiThread(const QString& section, QString& rawStr);
    bool Connect(const std::shared_ptr<TEvernoteFinder>& finder);
    bool Current() const;

    std::shared_ptr<TEvernoteFinderList> FList;
    std::uint64_t FGeneration;
    TSyncCall& FSyncCall;
    TShowUsername FShowUsername;
    TAccountsChanged FAccountsChanged;
    std::atomic<bool> FCancelled{false};
};
