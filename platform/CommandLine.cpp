/*
 * Gives the program's command-line parameters, either from the copy ScrubCommandLine keeps or,
 * when none is kept, by reading /proc/self/cmdline. Once ScrubCommandLine has blanked argv, the
 * kept copy is what preserves the parameters.
 */
#include "CommandLine.h"

#include <QFile>

#include <cstring>
#include <mutex>
#include <optional>

namespace
{
// Guards kept, which ScrubCommandLine writes and CommandLineParameters reads, possibly on
// different threads.
std::mutex keptMutex;
std::optional<QStringList> kept;

QStringList NonEmpty(const QList<QByteArray>& arguments)
{
    QStringList parameters;
    for (const QByteArray& argument : arguments) {
        if (!argument.isEmpty())
            parameters.append(QString::fromLocal8Bit(argument));
    }
    return parameters;
}

QStringList ParametersFromProc()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> arguments = file.readAll().split('\0');
    if (!arguments.isEmpty())
        arguments.removeLast(); // every argument ends with a NUL, so the split leaves an empty tail
    // Drops the program's own path, which is always the first entry.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return NonEmpty(arguments);
}
} // namespace

QStringList CommandLineParameters()
{
    {
        const std::lock_guard guard(keptMutex);
        if (kept)
            return *kept;
    }
    // Read outside the lock, since the file read touches no shared state.
    return ParametersFromProc();
}

void ScrubCommandLine(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    {
        const std::lock_guard guard(keptMutex);
        kept = NonEmpty(arguments);
    }
    // Only each string's characters are overwritten; its terminating NUL stays, so argv still
    // holds valid, now empty, strings.
    for (int i = 1; i < argc; ++i)
        std::memset(argv[i], 0, std::strlen(argv[i]));
}
