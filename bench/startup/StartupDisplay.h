// An X server of the start-up benchmark's own (Xvfb) with a window manager, and what the benchmark asks of
// it: when a process's top-level window has become visible, and closing that window as a user would.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <sys/types.h>

class TStartupDisplay
{
public:
    // Starts Xvfb on a free display and the window manager on it; throws std::runtime_error when either
    // cannot be had.
    TStartupDisplay();
    ~TStartupDisplay();
    TStartupDisplay(const TStartupDisplay&) = delete;
    TStartupDisplay& operator=(const TStartupDisplay&) = delete;

    // The DISPLAY value for programs started on this server.
    const std::string& Name() const { return FName; }
    // A top-level window of the process that the window manager manages and that is viewable, or None.
    Window VisibleWindowOf(pid_t pid);
    // Asks the window to close through the window manager's protocol (what a click on its close box sends).
    void RequestClose(Window window);

private:
    void WaitForWindowManager();
    long CardinalProperty(Window window, Atom property);

    std::string FName;
    pid_t FServer = -1;
    pid_t FWindowManager = -1;
    Display* FDisplay = nullptr;
    Atom FClientList = None;
    Atom FWmPid = None;
    Atom FWmProtocols = None;
    Atom FWmDelete = None;
    Atom FSupportingWmCheck = None;
};
