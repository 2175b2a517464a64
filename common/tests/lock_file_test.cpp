/*
 * Tests the lock files that guard shared data files: the lock's name, and taking and releasing a
 * lock. It also covers breaking a stale lock after nine 50 ms waits and not breaking one whose
 * owner is still alive. It checks that the program ends when a required file is missing or when a
 * lock stays held for ten seconds. Forked processes check that real concurrent writers are kept
 * apart.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/lock_file.hpp"
#include "common/testing/stepping_clock.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/testing/temp_dir.hpp"
#include "platform/val.hpp"

using namespace common;
using common::testing::SteppingClock;
using plat::testing::TempDir;

TEST(LockFile, IsNamedAfterTheGuardedFileOnDiskAndUnlockDeletesIt) {
    TempDir dir;
    dir.write("PLAYER.DAT", "");
    // The lock name swaps the last character of the extension for "X". An existing guarded file
    // lends its on-disk case, and a missing one keeps the name as written.
    EXPECT_EQ(lock_file_name(dir / "player.dat"), dir / "PLAYER.DAX");
    EXPECT_EQ(lock_file_name(dir / "mail7.dat"), dir / "mail7.daX");  // not there yet: as written

    lock_file(dir / "player.dat", true);
    EXPECT_TRUE(dir.exists("PLAYER.DAX"));
    EXPECT_EQ(dir.read("PLAYER.DAX"), "");
    unlock_file(dir / "Player.Dat");
    EXPECT_FALSE(dir.exists("PLAYER.DAX"));

    {
        // FileLock releases the lock in its destructor, so leaving the block deletes the lock
        // file.
        FileLock lock(dir / "mail7.dat", false);
        EXPECT_TRUE(dir.exists("mail7.daX"));
    }
    EXPECT_FALSE(dir.exists("mail7.daX"));
}

TEST(LockFile, AStaleLockIsBrokenAfterNineWaits) {
    TempDir dir;
    dir.write("player.dat", "");
    dir.write("player.daX", "");  // left behind by a node that died
    SteppingClock clock;
    plat::ScopedClock use(clock);
    // The SteppingClock advances virtual time on each sleep, so the nine waits add up to 450 ms
    // (50 ms each) with no real delay. After them the leftover lock file stays and now belongs to
    // this caller.
    uint64_t before = clock.tick_ms();
    lock_file(dir / "player.dat", true);
    EXPECT_EQ(clock.sleeps, 9);
    EXPECT_EQ(clock.tick_ms() - before, 450u);
    EXPECT_TRUE(dir.exists("player.daX"));
    unlock_file(dir / "player.dat");
}

TEST(LockFile, AWaiterTakesTheLockAsSoonAsItsOwnerReleasesIt) {
    TempDir dir;
    dir.write("player.daX", "");
    SteppingClock clock;
    // Removing the lock on the third sleep plays the owner releasing it. lock_file sees this at
    // its next check, so exactly three sleeps pass.
    clock.on_sleep = [&](int sleeps) {
        if (sleeps == 3) std::filesystem::remove(dir / "player.daX");
    };
    plat::ScopedClock use(clock);
    lock_file(dir / "player.dat", false);
    EXPECT_EQ(clock.sleeps, 3);
    unlock_file(dir / "player.dat");
}

TEST(LockFile, ALiveOwnersLockIsNeverBrokenHoweverLongItIsHeld) {
    TempDir dir;
    std::string guarded = dir / "teamfile.dat";
    // The pipe makes the parent wait until the child really holds the lock before it tries to take
    // it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        lock_file(guarded, false);
        char one = 1;
        (void)!::write(ready[1], &one, 1);
        ::usleep(700 * 1000);  // longer than the nine waits
        // The child writes the marker while it still holds the lock. Finding the marker proves
        // that the parent waited past the 450 ms stale limit for the real release.
        plat::TextWriter marker;
        marker.create(dir / "released");
        marker.close();
        unlock_file(guarded);
        ::_exit(0);
    }
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    lock_file(guarded, false);  // real clock: about 700 ms of waits
    EXPECT_TRUE(dir.exists("released"));
    unlock_file(guarded);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(LockFile, TwoProcessesCountingUnderOneLockLoseNoIncrement) {
    TempDir dir;
    std::string counter = dir / "counter.dat";
    dir.write("counter.dat", "0");
    constexpr int kRounds = 200;
    auto count = [&] {
        for (int i = 0; i < kRounds; ++i) {
            lock_file(counter, true);
            // A read that is not a number yields -1000000, which throws the final count far off.
            int n = plat::val_or(*plat::read_file(counter), -1000000);
            plat::rewrite_file(counter, std::to_string(n + 1));
            unlock_file(counter);
        }
    };
    // Both processes count at the same time. Any increment lost to an unguarded read-modify-write
    // leaves the file below 400.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child turns any exception into exit status 1 and leaves with _exit, so it never
        // returns into the test framework.
        try {
            count();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    count();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.read("counter.dat"), std::to_string(2 * kRounds));
}

TEST(LockFile, AMissingFileThatMustExistEndsTheProgramAndRestartsErrorLog) {
    TempDir dir;
    dir.enter();
    dir.write("ERROR.LOG", "earlier entries\r\n");
    kit::testing::ScriptedCaller caller({.start_session = false});
    // The missing file ends the run before the marker is written, yet the exit code is 0.
    // ERROR.LOG loses its earlier entries and holds only the new one, and no lock file is left
    // behind.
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
    // These are two ways the lock can never be had: a directory already sits at the lock path, or
    // a forked owner holds the lock and pauses until it is killed.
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
            // The parent closes its copy of the write end here and marks it, so the cleanup at the
            // end does not close it twice.
            ready[1] = -1;
            char got = 0;
            ASSERT_EQ(::read(ready[0], &got, 1), 1);
        } else {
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
        EXPECT_EQ(caller.clock().tick_ms() - start, 10000u) << c.what;
        EXPECT_NE(caller.transcript().find("teamfile.dat stays locked.  Please try again later.\r\n"),
                  std::string::npos)
            << c.what;
        EXPECT_EQ(dir.read("ERROR.LOG"), "teamfile.daX Stayed Locked!\r\n") << c.what;

        // A second attempt in the same process fails with the same code without waiting again,
        // since the clock has not moved.
        int again = caller.run([] { lock_file("teamfile.dat", false); });
        EXPECT_EQ(again, plat::rte::access_denied) << c.what;
        EXPECT_EQ(caller.clock().tick_ms() - start, 10000u) << c.what;
        if (owner > 0) {
            ::kill(owner, SIGKILL);
            ::waitpid(owner, nullptr, 0);
        }
        ::close(ready[0]);
        if (ready[1] >= 0) ::close(ready[1]);
    }
}
