#pragma once

#include <QString>

#include <memory>

// Qt messages during the tests. Once installed, a warning or critical message fails the running test (or,
// outside any test, the test program) unless a TExpectQtWarning has announced it; every message is still
// printed as before.
namespace QtMessageCheck
{
void Install();
// The failing messages that arrived while no test was running.
int FailuresOutsideTests();
} // namespace QtMessageCheck

struct TQtWarningExpectation;

// While it lives, Qt warnings and critical messages that contain the text are expected: they fail nothing,
// and the test fails when none arrives. For tests that provoke a warning on purpose.
class TExpectQtWarning
{
public:
    explicit TExpectQtWarning(QString text);
    ~TExpectQtWarning();
    TExpectQtWarning(const TExpectQtWarning&) = delete;
    TExpectQtWarning& operator=(const TExpectQtWarning&) = delete;

    // How many matching messages arrived so far.
    int Count() const;

private:
    std::shared_ptr<TQtWarningExpectation> FState;
};
