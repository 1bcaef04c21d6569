/*
 * Runs an X server of its own (Xvfb) with an openbox window manager, keeps one Xlib connection to
 * it, and answers two questions about other processes: which viewable top-level window a process
 * has, and how to ask that window to close. The constructor's order matters: the error handler
 * goes in first, then the server starts and reports its display number through a pipe, the
 * connection opens, the atoms are interned, and openbox starts and is awaited. Window lookup
 * relies on the client list and process ids that the window manager keeps. The destructor closes
 * the connection before stopping the window manager, then the server.
 */
#include "StartupDisplay.h"

#include <X11/Xatom.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Looks the program up on PATH. The extra entries come ahead of the inherited environment, and the
// pointer arrays borrow from strings that stay alive until the spawn returns.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + arguments.front());
    return pid;
}

void Stop(pid_t pid)
{
    // A pid of -1 means never started or already reaped. Waiting after SIGTERM leaves no zombie
    // behind.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Xvfb writes the display number it chose to the descriptor given with -displayfd once it accepts clients.
std::string StartServer(pid_t& server)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's copy of the read end is closed, so Xvfb keeps the write end named by
    // -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                    "tcp"},
                   {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    // Reads the number up to its newline, so "1\n" gives ":1".
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    return ":" + number;
}
// A window may go away between the client list and the look at it; that only means it is not the one.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

TStartupDisplay::TStartupDisplay()
{
    // Set before any X request, because the default Xlib error handler ends the process on errors
    // such as a window that has gone away.
    XSetErrorHandler(IgnoreXError);
    FName = StartServer(FServer);
    FDisplay = XOpenDisplay(FName.c_str());
    if (!FDisplay)
        throw std::runtime_error("cannot open display " + FName);
    FClientList = XInternAtom(FDisplay, "_NET_CLIENT_LIST", False);
    FWmPid = XInternAtom(FDisplay, "_NET_WM_PID", False);
    FWmProtocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    FWmDelete = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
    FSupportingWmCheck = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    // The window manager's notes (a menu file it misses, say) are no part of the measurement's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    // Standard error becomes a copy of the new standard output, so both go to /dev/null.
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    FWindowManager = Spawn({"openbox"}, {"DISPLAY=" + FName}, &quiet);
    posix_spawn_file_actions_destroy(&quiet);
    WaitForWindowManager();
}

TStartupDisplay::~TStartupDisplay()
{
    if (FDisplay)
        XCloseDisplay(FDisplay);
    Stop(FWindowManager);
    Stop(FServer);
}

void TStartupDisplay::WaitForWindowManager()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The root property stays absent (-1) until openbox has set it. The loop polls every 10 ms for
    // up to 10 s.
    while (CardinalProperty(DefaultRootWindow(FDisplay), FSupportingWmCheck) <= 0) {
        int status = 0;
        if (::waitpid(FWindowManager, &status, WNOHANG) == FWindowManager) {
            // The call just reaped it, so no later waitpid may be made on it.
            FWindowManager = -1;
            throw std::runtime_error("the window manager ended (is the openbox package installed?)");
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the window manager did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The first item of a CARDINAL or WINDOW property, -1 when there is none.
long TStartupDisplay::CardinalProperty(Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    // Asks for one 32-bit item. Xlib hands format-32 data back as an array of long, hence the
    // cast.
    if (XGetWindowProperty(FDisplay, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && count > 0 && format == 32)
        value = reinterpret_cast<long*>(data)[0];
    if (data)
        XFree(data);
    return value;
}

Window TStartupDisplay::VisibleWindowOf(pid_t pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    // Reads at most 1024 entries of the list.
    if (XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), FClientList, 0, 1024, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* windows = reinterpret_cast<Window*>(data);
        for (unsigned long i = 0; i < count && found == None; ++i) {
            XWindowAttributes attributes;
            // A window that vanished since the list was read fails here quietly, through the
            // ignoring error handler.
            if (CardinalProperty(windows[i], FWmPid) == pid && XGetWindowAttributes(FDisplay, windows[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = windows[i];
        }
    }
    if (data)
        XFree(data);
    return found;
}

void TStartupDisplay::RequestClose(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = FWmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(FWmDelete);
    // In WM_DELETE_WINDOW messages, the second item carries the timestamp.
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, window, False, NoEventMask, &event);
    // Without the flush, the request would wait in Xlib's buffer until the next call.
    XFlush(FDisplay);
}
