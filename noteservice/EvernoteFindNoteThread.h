#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "StringList.h"

class TEvernoteFinder;
class TEvernoteItem;

// One page of a note search, run on a thread of its own: the connection's FindNote with the thread's words,
// notebook, tags, page size and offset, the page turned into note items that carry the account's user name.
//
// Created not started; Start runs it once. The object owns its thread: the destructor asks it to stop and
// waits for it, and frees the items still in EvernoteItemList. The thread holds a share of its connection,
// so a connection dropped by its owner while a search runs stays valid until the search has ended. A search
// asked to stop (Terminate) while its call runs drops the page when the call returns. Counts, items and
// FatalException are read only after the thread has ended (in OnTerminate or after WaitFor).
class TEvernoteFindNoteThread
{
public:
    using TOnTerminate = std::function<void(TEvernoteFindNoteThread& thread)>;

    TEvernoteFindNoteThread(std::shared_ptr<TEvernoteFinder> AEvernoteFinder, std::uint32_t AGlobalIndex,
                            const QString& AWords, const QString& ANotebookGUID, const TStringList& TagGUIDList,
                            std::int32_t AMaxCount, std::int32_t AOffset);
    ~TEvernoteFindNoteThread();
    TEvernoteFindNoteThread(const TEvernoteFindNoteThread&) = delete;
    TEvernoteFindNoteThread& operator=(const TEvernoteFindNoteThread&) = delete;

    // Starts the search; a second call does nothing.
    void Start();
    // Asks the search to stop; a page that arrives afterwards is dropped.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Waits until a started search has ended.
    void WaitFor();
    bool Finished() const { return FFinished; }
    // What ended the search early (a failure of the call), or null.
    std::exception_ptr FatalException() const { return FFatalException; }
    // Runs on the application's UI thread once the search has ended, unless the thread object is destroyed
    // before; without an application object it runs on the search thread as its last step.
    void SetOnTerminate(TOnTerminate handler) { FOnTerminate = std::move(handler); }
    const TOnTerminate& OnTerminate() const { return FOnTerminate; }

    const QString& Words() const { return FWords; }
    const QString& NotebookGuid() const { return FNotebookGUID; }
    // The notebook's display name from the connection's notebook list; empty without a notebook.
    QString NotebookName() const;
    std::int32_t MaxCount() const { return FMaxCount; }
    std::int32_t Offset() const { return FOffset; }
    std::uint32_t GlobalIndex() const { return FGlobalIndex; }
    // Notes received by this page.
    std::int32_t FindCount() const { return FFindCount; }
    // Notes received by this page and every page before it in the chain.
    std::int32_t TotalCount() const { return FNextCount; }
    const std::shared_ptr<TEvernoteFinder>& EvernoteFinder() const { return FEvernoteFinder; }
    // The note items of the page, in the order received; take them out to keep them beyond the thread.
    std::vector<std::unique_ptr<TEvernoteItem>>& EvernoteItemList() { return FEvernoteItemList; }
    const TStringList& TagGUIDList() const { return FTagGUIDList; }

private:
    friend class TEvernoteFinder;
    struct TNotice;

    void Run();
    void Execute();
    void Notify();

    std::shared_ptr<TEvernoteFinder> FEvernoteFinder;
    QString FWords;
    QString FNotebookGUID;
    std::int32_t FMaxCount;
    std::int32_t FOffset;
    std::uint32_t FGlobalIndex;
    std::int32_t FFindCount = 0;
    std::vector<std::unique_ptr<TEvernoteItem>> FEvernoteItemList;
    TStringList FTagGUIDList;
    std::int32_t FNextCount = 0;
    TOnTerminate FOnTerminate;
    std::exception_ptr FFatalException;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::shared_ptr<TNotice> FNotice;
    std::thread FThread;
};
