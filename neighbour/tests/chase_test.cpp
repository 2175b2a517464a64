// The chase: being caught, escaping with Grumbold's gold, and the counter's
// ticks. Cells are scripted as Random values: column - 16, row - 4, for
// the caller, Grumbold and then the ten pieces of gold.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "kit/testing/scripted_caller.hpp"
#include "neighbour/arcade.hpp"
#include "neighbour/tests/grumbold_fixture.hpp"
#include "platform/random.hpp"

using grumbold::GrumboldState;
using namespace grumbold::testing;
using kit::testing::count_of;
using kit::testing::ScriptedCaller;

namespace {

using Cell = std::pair<int, int>;

// Random values for the caller's cell, Grumbold's, then the pieces'.
plat::ScriptedRandom cells(Cell caller, Cell grumbold, const std::vector<Cell>& pieces) {
    // Chase adds 16 and 4 back to each value to get a cell. For example, {30, 10} is pushed as 14
    // then 6. The caller's cell comes first, then Grumbold's.
    plat::ScriptedRandom r;
    for (Cell c : {caller, grumbold}) {
        r.push(c.first - 16);
        r.push(c.second - 4);
    }
    // Exactly ten pieces are always pushed, so Chase never runs out of scripted values. Any piece
    // not given lands on {56, 20}, pushed as 40 and 16.
    for (size_t i = 0; i < 10; ++i) {
        Cell c = i < pieces.size() ? pieces[i] : Cell{56, 20};
        r.push(c.first - 16);
        r.push(c.second - 4);
    }
    return r;
}

}  // namespace

// The caller and Grumbold share {30, 10}, so the caller is caught before any key is read. There is
// still one counter tick. Gold stays at 1000 with nothing to take back, and hit points drop to 1.
TEST(GrumboldChase, StartingOnGrumboldsCellIsCaughtAtOnce) {
    ScriptedCaller caller(staying_caller());
    plat::ScriptedRandom random = cells({30, 10}, {30, 10}, {});
    GrumboldState after = play_game(caller, make_player(), random, "", grumbold::Chase);
    std::string text = seen(caller);
    EXPECT_NE(text.find("Splat!"), std::string::npos);
    EXPECT_NE(text.find("  YOU ARE DEFEATED."), std::string::npos);
    EXPECT_EQ(count_of(text, "Time: "), 1u);  // the first tick, right after "GO!"
    EXPECT_EQ(text.find("He savagely takes back"), std::string::npos);
    EXPECT_EQ(after.player.gold(), 1000);
    EXPECT_EQ(after.player.hit_points(), 1);
}

// The ten pieces fill row 10, columns 17 to 26, right beside the caller's start at column 16.
// Grumbold starts far off at column 56, so ten steps right and ten back take every piece before he
// arrives.
TEST(GrumboldChase, AllTenPiecesTakenAtLevelFourAndEscaping) {
    std::vector<Cell> row;
    for (int x = 17; x <= 26; ++x) row.push_back({x, 10});
    // The run is repeated for class 3 and class 1, to show the thieving bonus depends on the class
    // alone.
    for (int player_class : {3, 1}) {
        ScriptedCaller caller(staying_caller());
        plat::ScriptedRandom random = cells({16, 10}, {56, 10}, row);
        // Along the row of gold and back, before Grumbold gets near.
        GrumboldState after = play_game(caller, make_player(4, static_cast<uint8_t>(player_class)), random,
                                        repeat(kRight, 10) + repeat(kLeft, 10), grumbold::Chase);
        std::string text = seen(caller);
        // At level 4 each piece is worth 1600: 1000 + 10 × 1600 = 17,000.
        EXPECT_NE(text.find("Gold: 17,000"), std::string::npos);
        EXPECT_NE(text.find("YAHOO!"), std::string::npos);
        EXPECT_NE(text.find("  YOU PUT GRUMBOLD TO SHAME!"), std::string::npos);
        EXPECT_NE(text.find("  16000 from his house!"), std::string::npos);
        bool bonus = player_class == 3;
        // Only class 3 gets the extra 3200, a fifth of the 16000. The record then ends at 1000 +
        // 16000 + 3200 = 20200.
        EXPECT_EQ(text.find("  FOR FANTASTIC THIEVING, YOU GET AN EXTRA 3200") != std::string::npos, bonus);
        EXPECT_EQ(after.player.gold(), 1000 + 16000 + (bonus ? 3200 : 0));
        EXPECT_EQ(after.player.hit_points(), 20);
    }
}

// The two pieces beside the caller are taken first. The shown gold reaches 4,200 (1000 + 2 × 1600)
// before Grumbold at column 30 catches the caller. Being caught returns the record to 1000 gold
// and 1 hit point.
TEST(GrumboldChase, CaughtAfterTakingGoldGivesItAllBack) {
    ScriptedCaller caller(staying_caller());
    plat::ScriptedRandom random = cells({16, 10}, {30, 10}, {{17, 10}, {18, 10}});
    GrumboldState after = play_game(caller, make_player(4), random, repeat(kRight, 2), grumbold::Chase);
    std::string text = seen(caller);
    EXPECT_NE(text.find("Gold: 4,200"), std::string::npos);
    EXPECT_NE(text.find("  He savagely takes back the gold you stole from him."), std::string::npos);
    EXPECT_EQ(after.player.gold(), 1000);
    EXPECT_EQ(after.player.hit_points(), 1);
}

// The caller waits in the corner {16, 4} with no keys, while Grumbold starts at {56, 20} and the
// pieces are left on their default cell. staying_caller keeps the line open, so the game runs
// until the counter ends.
TEST(GrumboldChase, TheCounterShowsThirtyDownToZeroOverThirtyOneTicksHalfASecondApart) {
    ScriptedCaller caller(staying_caller());
    plat::ScriptedRandom random = cells({16, 4}, {56, 20}, {});
    GrumboldState state;
    state.player = make_player();
    // The moment each tick was written: the wait right after it.
    std::vector<uint64_t> ticks;
    uint64_t start = caller.clock().tick_ms();
    WatchedClock watch(caller.clock());
    // This hook runs at each wait. It records the elapsed time only when a new "Time: " has
    // appeared since the last record, so each tick is timed at the wait that follows it.
    watch.on_wait = [&] {
        if (count_of(seen(caller), "Time: ") > ticks.size()) ticks.push_back(caller.clock().tick_ms() - start);
    };
    plat::ScopedRandom use(random);
    caller.run([&] {
        plat::set_clock(&watch);
        grumbold::Chase(state);
    });
    // The caller's own clock is put back here because watch lives only in this test.
    plat::set_clock(&caller.clock());
    std::string text = seen(caller);
    // There are 31 ticks because the counter shows both 30 and 0.
    ASSERT_EQ(ticks.size(), 31u);
    EXPECT_EQ(ticks.front(), 2430u);  // "READY...", "SET...", "GO!": 1.01 + 1.01 + 0.41 s
    // Consecutive ticks are exactly 510 ms apart on the caller's clock.
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 510u) << i;
    EXPECT_NE(text.find("Time: 30  "), std::string::npos);
    EXPECT_NE(text.find("Time: 0  "), std::string::npos);
    EXPECT_NE(text.find("YAHOO!"), std::string::npos);
    // The counter stops at 0, and lasting that long counts as an escape. Since no piece was taken,
    // the gold stays at 1000.
    EXPECT_EQ(text.find("Time: -1"), std::string::npos);
    EXPECT_EQ(state.player.gold(), 1000);
}
