// Entry of every test program: fixes the time zone, the locale and the home folders before Qt starts, so
// that no test depends on the machine or touches the user's own profile; and fails on Qt warnings.
#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "QtMessageCheck.h"
#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    TestEnvironment::Prepare();
    QtMessageCheck::Install();
    int result = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleMock(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    TestEnvironment::Finish();
    if (QtMessageCheck::FailuresOutsideTests() > 0) {
        std::fprintf(stderr, "Qt warnings arrived outside of any test (see above)\n");
        result = 1;
    }
    return result;
}
