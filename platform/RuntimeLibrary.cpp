/*
 * Opens a shared library with dlopen and looks up its functions. Only the first failure and
 * dlerror's reason for it are kept, until Finish passes that failure to the process-wide record.
 */
#include "RuntimeLibrary.h"

#include <dlfcn.h>

namespace
{
QString LoaderReason()
{
    const char* reason = ::dlerror();
    return QString::fromLocal8Bit(reason ? reason : "unknown");
}
} // namespace

TRuntimeLibrary::TRuntimeLibrary(const char* fileName)
    : FFileName(QString::fromLocal8Bit(fileName)), FHandle(::dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
{
    // A failed open is kept with an empty function name, which Text words as a library that could
    // not be loaded.
    if (!FHandle)
        Fail(QString());
}

void* TRuntimeLibrary::Symbol(const char* name)
{
    if (!FHandle)
        return nullptr;
    // A symbol's value may be null without an error: only dlerror tells a missing name.
    ::dlerror();
    void* symbol = ::dlsym(FHandle, name);
    if (!symbol)
        Fail(QLatin1String(name));
    return symbol;
}

void TRuntimeLibrary::Fail(const QString& function)
{
    // Later failures are ignored, so Error and Finish report the first one.
    if (!FFailure)
        FFailure = TRuntimeLibraryFailure{FFileName, function, LoaderReason()};
}

bool TRuntimeLibrary::Finish() const
{
    if (FFailure)
        RecordRuntimeLibraryFailure(*FFailure);
    return !FFailure;
}
