// grumbold's access to the player file: the record limit, the retries
// while another node holds the file, and the error line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/testing/random_players.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "neighbour/player_file.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/testing/stepping_clock.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace grumbold;
using host::PlayerRecord;
using host::testing::random_players;
using plat::testing::SteppingClock;
using plat::testing::TempDir;

// The file holds 156 records, so record 155 exists but is refused. The read returns false and
// leaves player unchanged, and the write returns false and leaves every byte of the file as it
// was. Record 154 is still read. Its first byte equals its record number, which shows the right
// record was fetched.
TEST(GrumboldPlayerFile, GrumboldNeverReadsOrWritesRecordsAbove154) {
    TempDir dir;
    std::string before = random_players(156);
    dir.write("player.dat", before);
    PlayerRecord player;
    player.set_name("untouched");
    EXPECT_FALSE(ReadPlayerRecord(dir / "player.dat", 155, player));
    EXPECT_EQ(player.name(), "untouched");
    EXPECT_FALSE(WritePlayerRecord(dir / "player.dat", 155, player));
    EXPECT_EQ(dir.read("player.dat"), before);
    EXPECT_TRUE(ReadPlayerRecord(dir / "player.dat", 154, player));
    EXPECT_EQ(player.bytes[0], 154);
}

TEST(GrumboldPlayerFile, GrumboldRetriesEvery500MsWhileAnotherProcessHoldsTheFile) {
    TempDir dir;
    dir.write("player.dat", random_players(3));
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the file exclusively and writes to held once it has it. It then blocks on
    // release, closes the file, and writes to held again.
    if (child == 0) {
        plat::FileHandle exclusive;
        if (exclusive.try_open(dir / "player.dat", plat::Access::read_write, plat::Share::exclusive) != 0)
            ::_exit(1);
        char c = 1;
        (void)!::write(held[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        exclusive.close();
        (void)!::write(held[1], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // The parent waits here until the child holds the file, so the first attempt is sure to find
    // it taken.
    ASSERT_EQ(::read(held[0], &c, 1), 1);

    SteppingClock clock;
    // On the second sleep, the test releases the child and waits until it has let go. The third
    // attempt then succeeds after exactly two 500 ms sleeps: 2 × 500 = 1000 ms.
    clock.on_sleep = [&](int sleeps) {
        if (sleeps != 2) return;
        char go = 1;
        ASSERT_EQ(::write(release[1], &go, 1), 1);
        ASSERT_EQ(::read(held[0], &go, 1), 1);  // the child has let go
    };
    // While this object is in scope, the retries' sleeps advance the stepping clock instead of
    // real time.
    plat::ScopedClock use(clock);
    uint64_t start = clock.tick_ms();
    PlayerRecord player;
    EXPECT_TRUE(ReadPlayerRecord(dir / "player.dat", 2, player));
    EXPECT_EQ(player.bytes[0], 2);
    EXPECT_EQ(clock.sleeps, 2);
    EXPECT_EQ(clock.tick_ms() - start, 1000u);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A status of 0 also confirms that the child's exclusive open succeeded, since it exits with 1
    // otherwise.
    EXPECT_EQ(status, 0);
    for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
}

TEST(GrumboldPlayerFile, GrumboldShowsItsErrorLineAndEndsWithTheCode) {
    TempDir dir;
    kit::testing::ScriptedCaller caller;
    // The directory is empty, so opening player.dat fails. ReadPlayerRecord then shows its error
    // line and ends the run, and caller.run returns the end code.
    int code = caller.run([&] {
        PlayerRecord player;
        ReadPlayerRecord(dir / "player.dat", 0, player);
    });
    EXPECT_EQ(code, plat::rte::file_not_found);
    EXPECT_TRUE(caller.screen_contains("  ** ERROR!  Can't open player.dat file, man. **"));
}
