#pragma once

#include <QString>

// A named mutex of the user's session: a process lock in the private runtime folder, taken when the name is
// free. Once taken it stays taken until the process ends; a process that finds the name taken holds nothing.
struct TNamedMutex
{
    bool Created = false;       // the name could be looked at (the lock file opened)
    bool AlreadyExists = false; // another process (or an earlier call in this one) holds the name
    QString Error;
};

// Takes or finds the named mutex; the name is compared exactly, letter case included.
TNamedMutex CreateNamedMutex(const QString& name);
// The lock file that stands for the name.
QString NamedMutexPath(const QString& name);
