// The basement: where the figure may walk, chests opened twice, what a
// pouch holds, the mother's chest, and all five good chests.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kit/testing/scripted_caller.hpp"
#include "neighbour/arcade.hpp"
#include "neighbour/tests/grumbold_fixture.hpp"
#include "platform/random.hpp"

using grumbold::GrumboldState;
using namespace grumbold::testing;
using kit::testing::ScriptedCaller;

namespace {

// Random values: the mother's chest (1..6), then per good chest the find
// (0 a gem, 1 a pouch), the pouch's amount less one for a pouch, and the
// line about what Grumbold is busy with.
plat::ScriptedRandom mother_in(int chest) {
    plat::ScriptedRandom r;
    r.push(chest - 1);
    return r;
}

}  // namespace

TEST(GrumboldBasement, TheFigureStaysBetweenColumns21And51AndRows7And17) {
    ScriptedCaller caller;
    plat::ScriptedRandom random = mother_in(6);
    play_game(caller, make_player(), random, kLeft + kUp + repeat(kRight, 8) + repeat(kDown, 4) + "q ", grumbold::Basement);
    // The figure's head is one column right of its position.
    EXPECT_EQ(caller.screen_row(17).substr(51, 1), "o");
    EXPECT_EQ(caller.screen_row(18).substr(50, 3), "<\xdb>");
    EXPECT_EQ(caller.screen_row(7).find('o'), std::string::npos);  // erased where it started
    std::string sent = caller.transcript();
    EXPECT_EQ(sent.find("\x1b[7;17f"), std::string::npos);  // never left of column 21
    EXPECT_EQ(sent.find("\x1b[2;22f"), std::string::npos);  // never above row 7
    EXPECT_EQ(sent.find(";57f"), std::string::npos);        // never right of 51
    EXPECT_EQ(sent.find("\x1b[22;"), std::string::npos);    // never below 17
}

TEST(GrumboldBasement, AChestOpenedAgainIsEmpty) {
    ScriptedCaller caller;
    plat::ScriptedRandom random = mother_in(6);
    random.push(0);  // chest 1: a gem
    random.push(0);
    host::PlayerRecord me = make_player();
    GrumboldState after = play_game(caller, me, random, "    q ", grumbold::Basement);
    std::string text = seen(caller);
    EXPECT_NE(text.find("YOU FIND...A GEM!"), std::string::npos);
    EXPECT_NE(text.find("  The chest is empty.  (Hmm - Maybe 'cuz you already opened it?!)"), std::string::npos);
    EXPECT_NE(text.find("  Grumbold seems to be looking the other way."), std::string::npos);
    EXPECT_EQ(after.player.gems(), me.gems() + 1);
}

TEST(GrumboldBasement, APouchHoldsOneTo20TimesTheLevelCubedInGold) {
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    struct {
        int16_t level;
        int32_t gold;
        int32_t drawn;  // Random(20 x level^3)
        const char* shown;
        int32_t gold_after;
    } cases[] = {
        {1, 1000, 0, "A POUCH WITH 1 GOLD IN IT!", 1001},
        {1, 1000, 19, "A POUCH WITH 20 GOLD IN IT!", 1020},
        {12, 1000, 34559, "A POUCH WITH 34,560 GOLD IN IT!", 35560},
        {12, max32 - 100, 999, "A POUCH WITH 1,000 GOLD IN IT!", 2'000'000'000},  // no wrap
    };
    for (const auto& c : cases) {
        ScriptedCaller caller;
        plat::ScriptedRandom random = mother_in(6);
        random.push(1);  // a pouch
        random.push(c.drawn);
        host::PlayerRecord me = make_player(c.level);
        me.set_gold(c.gold);
        GrumboldState after = play_game(caller, me, random, "  q ", grumbold::Basement);
        EXPECT_NE(seen(caller).find(c.shown), std::string::npos) << c.shown;
        EXPECT_EQ(after.player.gold(), c.gold_after) << c.shown;
    }
}

TEST(GrumboldBasement, TheMothersChestEndsTheGameKeepingWhatWasFound) {
    ScriptedCaller caller;
    plat::ScriptedRandom random = mother_in(2);
    random.push(0);  // chest 1: a gem
    random.push(0);
    host::PlayerRecord me = make_player();
    GrumboldState after = play_game(caller, me, random, "  " + kDown + "    ", grumbold::Basement);
    std::string text = seen(caller);
    EXPECT_NE(text.find("YOU FIND...GRUMBOLD'S CRAZY MOTHER!"), std::string::npos);
    EXPECT_NE(text.find("THE JIG IS UP."), std::string::npos);
    EXPECT_NE(text.find("  You only stole one thing - Sort of rotten luck today."), std::string::npos);
    EXPECT_NE(text.find("  You trudge back to town.  Not especially proud of yourself."), std::string::npos);
    EXPECT_EQ(after.player.gems(), me.gems() + 1);
}

TEST(GrumboldBasement, FiveGoodChestsEarnUltraAle) {
    ScriptedCaller caller;
    plat::ScriptedRandom random = mother_in(4);
    for (int i = 0; i < 5; ++i) {
        random.push(0);  // a gem
        random.push(0);
    }
    host::PlayerRecord me = make_player();
    // Chests 1, 2 and 3 down the left, then 6 and 5 up the right: each
    // opened and its pause, and the closing pause.
    std::string keys = "  " + kDown + "  " + kDown + "  " + repeat(kRight, 6) + "  " + kUp + "   ";
    GrumboldState after = play_game(caller, me, random, keys, grumbold::Basement);
    std::string text = seen(caller);
    EXPECT_NE(text.find("EXCELLENT!"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Leaving already, friend Tess?\" Grumbold asks"), std::string::npos);
    EXPECT_EQ(after.player.gems(), me.gems() + 5);
    EXPECT_EQ(after.player.hit_points(), 30 + 7);
}
