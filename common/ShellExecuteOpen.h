#pragma once

#include <functional>
#include <memory>

#include <QString>

// Opens a file, folder or URL with the desktop's default handler. Threaded: the opening runs on a
// short-lived thread of its own (always as "open") and the result is True at once, whatever happens later.
// Otherwise the result tells whether the desktop's opener started; how it ends is not waited for. The operation is
// "open" (or empty, meaning the same); the desktop knows no other, so any other gives False. Parameters cannot be
// handed to a default handler: a call with parameters gives False unless a hook takes it.
bool ShellExecuteOpen(const QString& file, const QString& params = QString(), bool threaded = false,
                      const QString& operation = QStringLiteral("open"));

// Why an opening failed, in plain words (for instance the opener's exit status and what it means).
using TShellOpenFailed = std::function<void(const QString& reason)>;

// Opens a file, folder or URL with the desktop's default handler, as "open", without waiting for the opener,
// which may run as long as the application it starts. When the opening fails, onFailed is told why: at once
// when the opener cannot be started, else once it has ended with a failure, through the event loop. Called on
// the UI thread, where onFailed runs too; an opening that succeeds is not told.
void ShellExecuteOpenReported(const QString& file, const TShellOpenFailed& onFailed);

// Test seam: while set, the opening calls the hook (on the opening thread) instead of the desktop, and its
// result is the opening's result. An empty function restores the desktop.
void SetShellOpenHook(std::function<bool(const QString& file, const QString& params)> hook);

// One threaded opening: a file and its parameters, opened on a thread that frees the object when done.
class TShellExecuteThread
{
public:
    const QString& FileName() const { return FExecFile; }
    void SetFileName(const QString& fileName) { FExecFile = fileName; }
    const QString& Parameter() const { return FParam; }
    void SetParameter(const QString& parameter) { FParam = parameter; }

    // Opens FileName with Parameter ("open", not threaded); the result goes nowhere.
    void Execute();

    // Runs Execute on a new detached thread, which owns the object and frees it afterwards.
    static void Start(std::unique_ptr<TShellExecuteThread> thread);

private:
    QString FExecFile;
    QString FParam;
};
