#pragma once

#include <QStringList>

// The command-line parameters after the program's own path, in order. Empty arguments are no parameters.
// Taken from what ScrubCommandLine kept, else from the system's record of the process's command line.
QStringList CommandLineParameters();

// Keeps a copy of the parameters for CommandLineParameters and then overwrites the process's own argument
// strings (argv[1] onward) with NUL bytes, so that a secret passed on the command line (the address of an
// authorization hand-back) can no longer be read by other local users while the process lives. Anything that
// still needs argv (the Qt application object) must be given the copy, not argv.
void ScrubCommandLine(int argc, char** argv);
