#include "ExitDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

// The owner is stuck (a thread it joins waits in a call that nothing interrupts): the process ends with the
// given code once the time is up, and says so.
TEST(ExitDeadlineDeathTest, AnOwnerStuckPastTheTimeEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TExitDeadline deadline(200ms, 3, "stuck: ending without it");
            std::thread([] { std::this_thread::sleep_for(10s); }).join();
        },
        testing::ExitedWithCode(3), "stuck: ending without it");
}

TEST(ExitDeadline, AnOwnerThatGetsToItsEndInTimeGoesOn)
{
    {
        const TExitDeadline deadline(200ms, 3, "should not end");
    }
    // Had the deadline stayed armed, the test program would have ended with code 3 by now.
    std::this_thread::sleep_for(400ms);
}
