// The lottery's access to the player file: a read that cannot open the
// file for five seconds is skipped.
#include <gtest/gtest.h>

#include <string>

#include "host/player_file.hpp"
#include "host/testing/random_players.hpp"
#include "lottery/lottery.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace lottery;
using host::PlayerRecord;
using host::testing::random_players;
using plat::testing::TempDir;

TEST(LotteryPlayerFile, LotterySkipsTheReadAfterFiveSecondsOfDeniedOpens) {
    TempDir dir;
    dir.write("player.dat", random_players(3));
    plat::FakeClock clock({2026, 12, 11}, 0);
    plat::ScopedClock use(clock);
    plat::FileHandle other;  // another node has the file open
    ASSERT_EQ(other.try_open(dir / "player.dat", plat::Access::read, plat::Share::deny_none), 0);

    PlayerRecord player;
    player.set_name("kept");
    uint64_t start = clock.tick_ms();
    EXPECT_FALSE(host::read_player(dir / "player.dat", 1, player, kPlayerAccess));
    EXPECT_EQ(player.name(), "kept");
    EXPECT_GE(clock.tick_ms() - start, 5000u);
    EXPECT_LT(clock.tick_ms() - start, 5100u);

    other.close();
    EXPECT_TRUE(host::read_player(dir / "player.dat", 1, player, kPlayerAccess));
    EXPECT_EQ(player.bytes[0], 1);
}
