#pragma once

#include <QString>

#include <optional>

#include "RuntimeLibraryFailure.h"

// A shared library opened by name while the program runs, when it is first needed instead of at the start. It
// is never closed: it stays for the life of the process, as a linked one would.
class TRuntimeLibrary
{
public:
    explicit TRuntimeLibrary(const char* fileName);

    // Sets function to the library's function of that name. When the library did not open or lacks the name,
    // function is null and Error says so (the first such failure only).
    template <typename TFunction> void Resolve(const char* name, TFunction& function)
    {
        function = reinterpret_cast<TFunction>(Symbol(name));
    }
    // Empty while the library opened and every name resolved.
    QString Error() const { return FFailure ? FFailure->Text() : QString(); }

    // Called once every function is resolved: records a failure to open or resolve (see
    // RecordRuntimeLibraryFailure, which says the first one of each library) and tells whether the library is
    // usable.
    bool Finish() const;

private:
    void* Symbol(const char* name);
    void Fail(const QString& function);

    QString FFileName;
    void* FHandle = nullptr;
    std::optional<TRuntimeLibraryFailure> FFailure;
};
