/*
 * Keeps a process-wide record of the first failure of each runtime library, keyed by file name,
 * together with the handler told about new ones. Failures gives the one shared TFailures, built on
 * first use; its mutex guards both the map and the handler.
 */
#include "RuntimeLibraryFailure.h"

#include <QHash>

#include <cstdio>
#include <mutex>

namespace
{
struct TFailures
{
    std::mutex Mutex;
    QHash<QString, TRuntimeLibraryFailure> ByFileName;
    TRuntimeLibraryFailureHandler Handler;
};

TFailures& Failures()
{
    static TFailures failures;
    return failures;
}
} // namespace

QString TRuntimeLibraryFailure::Text() const
{
    if (Function.isEmpty())
        return QStringLiteral("The library %1 could not be loaded: %2").arg(FileName, Reason);
    return QStringLiteral("The library %1 lacks the function %2: %3").arg(FileName, Function, Reason);
}

void RecordRuntimeLibraryFailure(const TRuntimeLibraryFailure& failure)
{
    TFailures& failures = Failures();
    TRuntimeLibraryFailureHandler handler;
    {
        std::lock_guard lock(failures.Mutex);
        // A file already recorded keeps its first failure and is neither printed nor handed to the
        // handler again.
        if (failures.ByFileName.contains(failure.FileName))
            return;
        failures.ByFileName.insert(failure.FileName, failure);
        // Copied under the lock, so a concurrent SetRuntimeLibraryFailureHandler cannot replace
        // the function while it runs.
        handler = failures.Handler;
    }
    // Said even where no window can show it; the handler runs outside the lock, so it may ask for failures.
    std::fprintf(stderr, "%s\n", failure.Text().toLocal8Bit().constData());
    std::fflush(stderr);
    if (handler)
        handler(failure);
}

std::optional<TRuntimeLibraryFailure> RecordedRuntimeLibraryFailure(const QString& fileName)
{
    TFailures& failures = Failures();
    std::lock_guard lock(failures.Mutex);
    const auto found = failures.ByFileName.constFind(fileName);
    if (found == failures.ByFileName.cend())
        return std::nullopt;
    return *found;
}

void SetRuntimeLibraryFailureHandler(TRuntimeLibraryFailureHandler handler)
{
    TFailures& failures = Failures();
    std::lock_guard lock(failures.Mutex);
    failures.Handler = std::move(handler);
}
