/*
 * Tests ask_host_dir at the local console, with the keys fed in before each run. The test checks
 * the prompt, both verdicts and which directory comes back.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/install_screens.hpp"
#include "kit/testing/operator_run.hpp"

using namespace common;
using Registry = kit::testing::OperatorRun;

TEST_F(Registry, HostDirectoryPromptAsksUntilTheListIsThere) {
    dir.write("3RDPARTY.DAT", "");
    std::string got;
    // "nowhere" lacks the list file, so the loop prints INVALID and asks again, and the second
    // answer is accepted. The lower-case list name still finds the upper-case file.
    caller.local_keys("nowhere\r" + dir.path() + "\r");
    run([&] { got = ask_host_dir("c:\\drakmoor\\", "3rdparty.dat"); });
    EXPECT_EQ(got, host());
    EXPECT_TRUE(caller.screen_contains("  Please enter your DRAKMOOR path (C:\\DRAKMOOR\\): nowhere"));
    EXPECT_TRUE(caller.screen_contains("Path is...INVALID"));
    EXPECT_TRUE(caller.screen_contains("Path is...VERIFIED!"));

    // An empty answer takes the default; a final "\" typed stays.
    caller.local_keys("\r");
    run([&] { got = ask_host_dir(dir.path(), "3rdparty.dat"); });
    EXPECT_EQ(got, host());
    caller.local_keys(dir.path() + "\\\r");
    run([&] { got = ask_host_dir("c:\\drakmoor\\", "3rdparty.dat"); });
    EXPECT_EQ(got, dir.path() + "\\");
}
