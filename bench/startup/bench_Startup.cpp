// Start-up time: from exec to a visible main window, Tempril beside a bare Qt window (a QMainWindow with one
// QLineEdit), on an X server of the benchmark's own with a window manager. The two programs start in turn,
// so that whatever else the machine is doing weighs on both alike; each window is closed through the window
// manager, as a user would, and the process awaited before the next start. Tempril runs in a profile of its
// own (HOME and the XDG folders in a temporary folder), started once before the measured runs so that they
// find the profile made, as every start after the first does.
//
// Usage: tempril_bench_startup [RUNS [TEMPRIL]]: RUNS starts of each (15 by default), TEMPRIL the executable to
// measure (by default the one built beside this benchmark). Prints each program's median and the ratio.
#include "StartupDisplay.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

struct TProgram
{
    std::string Name;
    std::string Path;
    std::vector<double> Milliseconds;
};

std::vector<std::string> RunEnvironment(const TStartupDisplay& display, const std::filesystem::path& home)
{
    std::vector<std::string> environment{
        "DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb", "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(), "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        // No session bus: with an X display alone the bus library would try to start one for it.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && name != "HOME" && name.rfind("XDG_", 0) != 0 && name.rfind("QT_", 0) != 0 &&
            name != "DBUS_SESSION_BUS_ADDRESS" && name != "WAYLAND_DISPLAY")
            environment.push_back(text);
    }
    return environment;
}

double StartAndClose(TStartupDisplay& display, const std::string& path, const std::vector<std::string>& environment)
{
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        throw std::runtime_error("cannot start " + path);
    Window window = None;
    while ((window = display.VisibleWindowOf(pid)) == None) {
        if (Clock::now() - start > std::chrono::seconds(30) || ::waitpid(pid, nullptr, WNOHANG) == pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            throw std::runtime_error(path + " showed no window");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    display.RequestClose(window);
    const Clock::time_point closing = Clock::now();
    while (::waitpid(pid, nullptr, WNOHANG) != pid) {
        if (Clock::now() - closing > std::chrono::seconds(10)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            throw std::runtime_error(path + " did not end after its window was closed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return milliseconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::filesystem::path MakeHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tempril-startup-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path home(pattern);
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    return home;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::filesystem::path home;
    try {
        TStartupDisplay display;
        home = MakeHome();
        const std::vector<std::string> environment = RunEnvironment(display, home);
        std::vector<TProgram> programs{{"bare Qt window", BARE_WINDOW_EXECUTABLE, {}},
                                       {"Tempril", argc > 2 ? argv[2] : TEMPRIL_EXECUTABLE, {}}};
        for (TProgram& program : programs)
            StartAndClose(display, program.Path, environment);
        for (int run = 0; run < runs; ++run) {
            // Which goes first alternates, so neither always follows the other's exit.
            for (std::size_t i = 0; i < programs.size(); ++i) {
                TProgram& program = programs[(i + run) % programs.size()];
                program.Milliseconds.push_back(StartAndClose(display, program.Path, environment));
            }
        }
        for (const TProgram& program : programs) {
            const auto [fastest, slowest] =
                std::minmax_element(program.Milliseconds.begin(), program.Milliseconds.end());
            std::printf("%-16s median %7.1f ms   fastest %7.1f ms   slowest %7.1f ms   (%d runs)\n",
                        program.Name.c_str(), Median(program.Milliseconds), *fastest, *slowest, runs);
        }
        std::printf("ratio of the medians, Tempril / bare Qt window: %.2f\n",
                    Median(programs[1].Milliseconds) / Median(programs[0].Milliseconds));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tempril_bench_startup: %s\n", error.what());
        if (!home.empty())
            std::filesystem::remove_all(home);
        return 1;
    }
    std::filesystem::remove_all(home);
    return 0;
}
