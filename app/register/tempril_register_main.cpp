// Makes the desktop hand tempril: addresses to a Tempril executable, through the same registration that the
// tool's custom-scheme object reads and writes. Used by scripts/run.sh for the executable it starts and by
// the installation for the desktop entry it installs.
//   tempril_register entry EXECUTABLE   prints the desktop entry that starts EXECUTABLE
//   tempril_register set EXECUTABLE     makes EXECUTABLE the user's handler of tempril: addresses
//   tempril_register erase              removes the user's registration, and the default-handler line of
//                                       one whose desktop entry is already gone
#include "IniFile.h"
#include "OstrelCustomScheme.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace
{
TOstrelCustomScheme Scheme()
{
    return TOstrelCustomScheme(QStringLiteral("Tempril"), QString());
}

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s entry EXECUTABLE | set EXECUTABLE | erase\n", program);
    return 2;
}

// The scheme registers the running executable; here it is the one named on the command line.
void RegisterFor(const QString& executable)
{
    TOstrelCustomScheme::SetPlatform({[executable] { return executable; }, {}});
}

int Set(const QString& executable)
{
    const QFileInfo info(executable);
    if (!info.isFile() || !info.isExecutable()) {
        std::fprintf(stderr, "not an executable file: %s\n", qPrintable(executable));
        return 1;
    }
    // The desktop starts the file itself, so the registration names it as the system reports a running one.
    RegisterFor(info.canonicalFilePath());
    TOstrelCustomScheme scheme = Scheme();
    if (!scheme.RegSet() || !scheme.RegExists()) {
        std::fprintf(stderr, "could not register %s for tempril: addresses\n", qPrintable(executable));
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::strcmp(argv[1], "entry") == 0) {
            std::fputs(Scheme().DesktopEntryText(QString::fromLocal8Bit(argv[2])).toUtf8().constData(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (argc == 3 && std::strcmp(argv[1], "set") == 0)
            return Set(QString::fromLocal8Bit(argv[2]));
        if (argc == 2 && std::strcmp(argv[1], "erase") == 0) {
            TOstrelCustomScheme scheme = Scheme();
            if (!scheme.RegErase())
                scheme.EraseDanglingDefault();
            return 0;
        }
    } catch (const EIniFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return Usage(argc > 0 ? argv[0] : "tempril_register");
}
