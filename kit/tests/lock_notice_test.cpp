// The lock file's notices reach the caller and the local console through
// the writers the kit installs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/testing/scripted_caller.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/lock_file.hpp"
#include "platform/testing/temp_dir.hpp"

using plat::lock_file;
using plat::testing::TempDir;

// The second argument true makes a missing file fatal. The program ends with code 0 before the
// code after the lock runs, no "player.daX" lock is left, and ERROR.LOG loses its earlier entries.
TEST(LockFile, AMissingFileThatMustExistEndsTheProgramAndRestartsErrorLog) {
    TempDir dir;
    dir.enter();
    dir.write("ERROR.LOG", "earlier entries\r\n");
    kit::testing::ScriptedCaller caller({.start_session = false});
    int code = caller.run([] {
        lock_file("player.dat", true);
        plat::TextWriter never;
        never.create("reached");
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(dir.exists("reached"));
    EXPECT_FALSE(dir.exists("player.daX"));
    EXPECT_TRUE(caller.screen_contains("player.dat does not exist!"));
    EXPECT_EQ(dir.read("ERROR.LOG"), "player.dat Did Not Exist!\r\n");
}

// A lock that can never be taken ends the program after ten seconds of
// waiting: the caller is told, ERROR.LOG names the lock, and a second try
// in the same process fails at once.
TEST(LockFile, ALockThatCannotBeTakenEndsTheProgramWithinTenSeconds) {
    // The two cases make the lock impossible to take: a directory at the lock path, or a child
    // process that holds the lock.
    struct Case {
        const char* what;
        bool live_owner;  // else the lock path is a directory
    } cases[] = {{"lock path is a directory", false}, {"live owner never lets go", true}};
    for (const Case& c : cases) {
        TempDir dir;
        dir.enter();
        pid_t owner = -1;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The child takes the lock, signals through the pipe and then pauses until it is killed,
        // so the lock is held for the whole case.
        if (c.live_owner) {
            owner = ::fork();
            ASSERT_GE(owner, 0);
            if (owner == 0) {
                try {
                    lock_file("teamfile.dat", false);
                } catch (...) {
                    ::_exit(1);
                }
                char one = 1;
                (void)!::write(ready[1], &one, 1);
                ::pause();
                ::_exit(0);
            }
            ::close(ready[1]);
            ready[1] = -1;
            char got = 0;
            // Blocks until the child has the lock, so the test never races the child's lock_file.
            ASSERT_EQ(::read(ready[0], &got, 1), 1);
        } else {
            // A directory named as the lock file ("teamfile.daX") can never be taken as the lock.
            std::filesystem::create_directory(dir / "teamfile.daX");
        }
        kit::testing::ScriptedCaller caller;
        const uint64_t start = caller.clock().tick_ms();
        int code = caller.run([] {
            lock_file("teamfile.dat", false);
            plat::TextWriter never;
            never.create("reached");
        });
        EXPECT_EQ(code, plat::rte::access_denied) << c.what;
        EXPECT_FALSE(dir.exists("reached")) << c.what;
        // On the scripted clock the wait is exactly 10000 ms before the program ends with
        // access_denied.
        EXPECT_EQ(caller.clock().tick_ms() - start, 10000u) << c.what;
        EXPECT_NE(caller.transcript().find("teamfile.dat stays locked.  Please try again later.\r\n"),
                  std::string::npos)
            << c.what;
        EXPECT_EQ(dir.read("ERROR.LOG"), "teamfile.daX Stayed Locked!\r\n") << c.what;

        // A second lock_file on the same name in this process fails at once: the clock has not
        // moved past 10000 ms.
        int again = caller.run([] { lock_file("teamfile.dat", false); });
        EXPECT_EQ(again, plat::rte::access_denied) << c.what;
        EXPECT_EQ(caller.clock().tick_ms() - start, 10000u) << c.what;
        // The owner is killed and reaped before the pipe is closed, so no child outlives the case.
        if (owner > 0) {
            ::kill(owner, SIGKILL);
            ::waitpid(owner, nullptr, 0);
        }
        ::close(ready[0]);
        if (ready[1] >= 0) ::close(ready[1]);
    }
}
