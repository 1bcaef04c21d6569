#include "RuntimeLibrary.h"

#include <dlfcn.h>

TRuntimeLibrary::TRuntimeLibrary(const char* fileName)
    : FFileName(QString::fromLocal8Bit(fileName)), FHandle(::dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
{
    if (!FHandle) {
        const char* reason = ::dlerror();
        FError =
            QStringLiteral("Cannot load %1: %2").arg(FFileName, QString::fromLocal8Bit(reason ? reason : "unknown"));
    }
}

void* TRuntimeLibrary::Symbol(const char* name)
{
    void* symbol = FHandle ? ::dlsym(FHandle, name) : nullptr;
    if (!symbol && FError.isEmpty())
        FError = QStringLiteral("%1 lacks %2").arg(FFileName, QLatin1String(name));
    return symbol;
}
