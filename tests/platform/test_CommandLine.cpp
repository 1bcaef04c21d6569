/*
 * Checks that ScrubCommandLine keeps the arguments after the program name, leaving out the empty
 * one, while it blanks those arguments in argv itself and leaves the program path as it was.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CommandLine, ScrubbingKeepsACopyAndOverwritesTheArguments)
{
    char program[] = "/usr/bin/tempril";
    char address[] = "tempril://auth?oauth_token=secret";
    char empty[] = "";
    char blanks[] = "two words";
    char* argv[] = {program, address, empty, blanks, nullptr};

    ScrubCommandLine(4, argv);

    EXPECT_EQ(CommandLineParameters(),
              (QStringList{QStringLiteral("tempril://auth?oauth_token=secret"), QStringLiteral("two words")}));
    EXPECT_STREQ(program, "/usr/bin/tempril");
    for (const char* scrubbed : {address, blanks}) {
        EXPECT_EQ(scrubbed[0], '\0');
        EXPECT_EQ(std::memchr(scrubbed, 's', std::strlen(scrubbed)), nullptr);
    }
    // Every byte of the array must be zero, its terminator included, so no part of the token stays
    // readable.
    EXPECT_EQ(std::count(std::begin(address), std::end(address), '\0'), static_cast<long>(sizeof(address)));
}
