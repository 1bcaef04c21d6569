#include "EvernoteFindNoteThread.h"

#include <QCoreApplication>

#include <pthread.h>

#include "EvernoteFinder.h"
#include "EvernoteItem.h"
#include "ThreadHandOff.h"

// The way from the ended search to its OnTerminate on the UI thread. The destructor clears Thread under the
// lock, so a notice still queued when the thread object goes finds nothing to call; the lock is recursive
// because a handler may destroy the thread object it is given.
struct TEvernoteFindNoteThread::TNotice
{
    std::recursive_mutex Mutex;
    TEvernoteFindNoteThread* Thread = nullptr;
};

TEvernoteFindNoteThread::TEvernoteFindNoteThread(std::shared_ptr<TEvernoteFinder> AEvernoteFinder,
                                                 std::uint32_t AGlobalIndex, const QString& AWords,
                                                 const QString& ANotebookGUID, const TStringList& TagGUIDList,
                                                 std::int32_t AMaxCount, std::int32_t AOffset)
    : FEvernoteFinder(std::move(AEvernoteFinder)), FWords(AWords), FNotebookGUID(ANotebookGUID), FMaxCount(AMaxCount),
      FOffset(AOffset), FGlobalIndex(AGlobalIndex), FNotice(std::make_shared<TNotice>())
{
    for (const QString& line : TagGUIDList.Lines()) {
        FTagGUIDList.Add(line);
    }
    FNotice->Thread = this;
}

TEvernoteFindNoteThread::~TEvernoteFindNoteThread()
{
    {
        std::lock_guard lock(FNotice->Mutex);
        FNotice->Thread = nullptr;
    }
    Terminate();
    // Freed by its own handler on the search thread (no application object): that thread is ending anyway.
    if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) {
        FThread.detach();
    }
    WaitFor();
}

void TEvernoteFindNoteThread::Start()
{
    if (FThread.joinable() || FFinished) {
        return;
    }
    FThread = std::thread([this] { Run(); });
    ::pthread_setname_np(FThread.native_handle(), "FindNote");
}

void TEvernoteFindNoteThread::WaitFor()
{
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) {
        FThread.join();
    }
}

QString TEvernoteFindNoteThread::NotebookName() const
{
    return FNotebookGUID.isEmpty() ? QString() : FEvernoteFinder->Guid2NotebookName(FNotebookGUID);
}

void TEvernoteFindNoteThread::Run()
{
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    FFinished = true;
    Notify();
}

void TEvernoteFindNoteThread::Execute()
{
    const QString accountName = FEvernoteFinder->Username();
    const INotesMetadataList page = FEvernoteFinder->FindNote(FWords, FNotebookGUID, &FTagGUIDList, FMaxCount, FOffset);
    if (!page || FTerminated) {
        return;
    }
    const auto count = static_cast<std::int32_t>(page->notes.size());
    FFindCount += count;
    FNextCount += count;
    for (const evernote::edam::NoteMetadata& metadata : page->notes) {
        auto item = std::make_unique<TEvernoteItem>(FEvernoteFinder, metadata);
        item->SetAccountName(accountName);
        FEvernoteItemList.push_back(std::move(item));
    }
}

void TEvernoteFindNoteThread::Notify()
{
    if (!FOnTerminate) {
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        const TOnTerminate handler = FOnTerminate;
        handler(*this);
        return;
    }
    // Handed over: the handler reads what this thread found.
    QMetaObject::invokeMethod(application, THandedCall([notice = FNotice] {
                                  std::lock_guard lock(notice->Mutex);
                                  if (notice->Thread && notice->Thread->FOnTerminate) {
                                      // A copy: the handler may free the thread object, and with it its own handler.
                                      const TOnTerminate handler = notice->Thread->FOnTerminate;
                                      handler(*notice->Thread);
                                  }
                              }),
                              Qt::QueuedConnection);
}
