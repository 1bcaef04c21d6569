#pragma once

#include <functional>

class QIcon;
class TGuidInputForm;

// The icon of every window without one of its own: the installed icon at each size it is kept in.
QIcon TemprilWindowIcon();

// The program's entry: when a process of the same executable already runs, hands this process's command-line
// parameters to it and ends without any window; otherwise runs the tool with its main window until that
// window closes. The parameters are copied and wiped from the process's own argument strings first.
// windowShown runs once the main window is up (programs that drive the tool from outside use it; the tool
// itself passes none). The result is the process's exit code.
int TemprilMain(int argc, char** argv, const std::function<void(TGuidInputForm&)>& windowShown = {});
