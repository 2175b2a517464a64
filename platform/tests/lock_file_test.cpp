/*
 * Tests the lock-file protocol: a lock on a file is an empty file beside it whose name ends in "X"
 * in place of the last character, made by lock_file and deleted by unlock_file or by the end of a
 * FileLock's scope. Waits go through the installed clock, so with SteppingClock they cost no real
 * time and their count can be checked. Two tests fork a real second process to show that a live
 * holder is waited for and that increments made under the lock are never lost.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/lock_file.hpp"
#include "platform/testing/stepping_clock.hpp"
#include "platform/testing/temp_dir.hpp"
#include "platform/val.hpp"

using namespace plat;
using plat::testing::SteppingClock;
using plat::testing::TempDir;

// The lock name is built from the name found on disk: PLAYER.DAT exists, so "player.dat" gives
// "PLAYER.DAX". mail7.dat does not exist, so its spelling is kept and only the last character
// becomes "X".
TEST(LockFile, IsNamedAfterTheGuardedFileOnDiskAndUnlockDeletesIt) {
    TempDir dir;
    dir.write("PLAYER.DAT", "");
    EXPECT_EQ(lock_file_name(dir / "player.dat"), dir / "PLAYER.DAX");
    EXPECT_EQ(lock_file_name(dir / "mail7.dat"), dir / "mail7.daX");  // not there yet: as written

    lock_file(dir / "player.dat", true);
    EXPECT_TRUE(dir.exists("PLAYER.DAX"));
    EXPECT_EQ(dir.read("PLAYER.DAX"), "");
    unlock_file(dir / "Player.Dat");
    EXPECT_FALSE(dir.exists("PLAYER.DAX"));

    {
        FileLock lock(dir / "mail7.dat", false);
        EXPECT_TRUE(dir.exists("mail7.daX"));
    }
    EXPECT_FALSE(dir.exists("mail7.daX"));
}

// Nobody removes the leftover lock file, so lock_file waits nine times, 450 ms in all, or 50 ms
// each, then takes the lock. The file stays, now as this caller's lock.
TEST(LockFile, AStaleLockIsBrokenAfterNineWaits) {
    TempDir dir;
    dir.write("player.dat", "");
    dir.write("player.daX", "");  // left behind by a node that died
    SteppingClock clock;
    plat::ScopedClock use(clock);
    uint64_t before = clock.tick_ms();
    lock_file(dir / "player.dat", true);
    EXPECT_EQ(clock.sleeps, 9);
    EXPECT_EQ(clock.tick_ms() - before, 450u);
    EXPECT_TRUE(dir.exists("player.daX"));
    unlock_file(dir / "player.dat");
}

// The hook deletes the lock file during the third wait, so the lock is taken right after it
// instead of after nine waits.
TEST(LockFile, AWaiterTakesTheLockAsSoonAsItsOwnerReleasesIt) {
    TempDir dir;
    dir.write("player.daX", "");
    SteppingClock clock;
    clock.on_sleep = [&](int sleeps) {
        if (sleeps == 3) std::filesystem::remove(dir / "player.daX");
    };
    plat::ScopedClock use(clock);
    lock_file(dir / "player.dat", false);
    EXPECT_EQ(clock.sleeps, 3);
    unlock_file(dir / "player.dat");
}

// The child holds the lock for 700 ms, longer than the 450 ms of nine waits, and makes the
// "released" marker before it unlocks. The marker being there when the parent's lock_file returns
// shows that the parent waited for the release.
TEST(LockFile, ALiveOwnersLockIsNeverBrokenHoweverLongItIsHeld) {
    TempDir dir;
    std::string guarded = dir / "teamfile.dat";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        lock_file(guarded, false);
        char one = 1;
        (void)!::write(ready[1], &one, 1);
        ::usleep(700 * 1000);  // longer than the nine waits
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

// Each process does 200 read-increment-write rounds under the lock, so the file must end at 400.
// An unreadable count becomes -1000000, which makes the total plainly wrong. The child exits with
// 1 if anything throws, for example when it gives up on the lock.
TEST(LockFile, TwoProcessesCountingUnderOneLockLoseNoIncrement) {
    TempDir dir;
    std::string counter = dir / "counter.dat";
    dir.write("counter.dat", "0");
    constexpr int kRounds = 200;
    auto count = [&] {
        for (int i = 0; i < kRounds; ++i) {
            lock_file(counter, true);
            int n = plat::val_or(*plat::read_file(counter), -1000000);
            plat::rewrite_file(counter, std::to_string(n + 1));
            unlock_file(counter);
            // Takers poll: without a pause the one that just let go takes
            // the lock again at once, and on a loaded machine the other can
            // wait out its ten seconds and give up.
            ::usleep(1000);
        }
    };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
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
    ASSERT_EQ(status, 0) << "the child gave up on the lock";
    EXPECT_EQ(dir.read("counter.dat"), std::to_string(2 * kRounds));
}
