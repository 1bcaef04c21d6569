// Entry of every test program: fixes the time zone, the locale and the home folders before Qt starts, so
// that no test depends on the machine or touches the user's own profile.
#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    TestEnvironment::Prepare();
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TestEnvironment::Finish();
    return result;
}
