#pragma once

#include <QString>

#include <functional>
#include <optional>

// A library opened while the program runs that could not be used: its file name, the function it lacks (empty
// when the library itself did not open) and the dynamic loader's reason.
struct TRuntimeLibraryFailure
{
    QString FileName;
    QString Function;
    QString Reason;

    // One sentence that names the library (and the function) and gives the loader's reason.
    QString Text() const;
};

// Runs for a library's first failure, on the thread that tried to load it.
using TRuntimeLibraryFailureHandler = std::function<void(const TRuntimeLibraryFailure& failure)>;

// Keeps a failure of its library. The first failure of each file name in the process is said on standard error
// and handed to the failure handler; later ones of the same file only keep the first. Safe from any thread.
void RecordRuntimeLibraryFailure(const TRuntimeLibraryFailure& failure);

// The first failure recorded for the library of that file name, or none. Loads nothing.
std::optional<TRuntimeLibraryFailure> RecordedRuntimeLibraryFailure(const QString& fileName);

// Sets the handler of failures recorded from now on (an empty function: none, standard error only).
void SetRuntimeLibraryFailureHandler(TRuntimeLibraryFailureHandler handler);
