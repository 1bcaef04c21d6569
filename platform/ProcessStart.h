#pragma once

#include <QString>

// The full path of the running executable, as the system reports it.
QString RunningExecutablePath();

// Starts the executable as a process of its own, without parameters and with this process's environment;
// true when it started. The child is reaped in the background, so a long-lived caller keeps no zombie.
bool StartExecutable(const QString& path);
