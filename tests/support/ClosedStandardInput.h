#pragma once

#include <fcntl.h>
#include <unistd.h>

// Standard input closed for the object's lifetime, as a launcher may start the program: the next descriptor the
// process opens is then 0. The input is put back at the end.
class TClosedStandardInput
{
public:
    TClosedStandardInput() : FKept(::fcntl(0, F_DUPFD_CLOEXEC, 3)) { ::close(0); }
    ~TClosedStandardInput()
    {
        if (FKept >= 0) {
            ::dup2(FKept, 0);
            ::close(FKept);
        }
    }
    TClosedStandardInput(const TClosedStandardInput&) = delete;
    TClosedStandardInput& operator=(const TClosedStandardInput&) = delete;

    // Whether descriptor 0 is open now, taken by something the process opened since.
    static bool Taken() { return ::fcntl(0, F_GETFD) != -1; }

private:
    int FKept;
};
