/*
 * Builds the version text at compile time from the TEMPRIL_VERSION_* macros, which is empty unless
 * all three are defined, and appends a suffix chosen by pointer size.
 */
#include "VersionText.h"

QString GetExeFileVersion()
{
#if defined(TEMPRIL_VERSION_MAJOR) && defined(TEMPRIL_VERSION_MINOR) && defined(TEMPRIL_VERSION_PATCH)
    return QStringLiteral("%1.%2.%3.0")
        .arg(TEMPRIL_VERSION_MAJOR)
        .arg(TEMPRIL_VERSION_MINOR)
        .arg(TEMPRIL_VERSION_PATCH);
#else
    return QString();
#endif
}

QString GetVersionText(const QString& suffix64, const QString& suffix32)
{
    return GetExeFileVersion() + (IsBuild64() ? suffix64 : suffix32);
}

bool IsBuild64()
{
    return sizeof(void*) == 8;
}
