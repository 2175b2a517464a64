// The wig duel: five hits, none, and the time running out with a hair in
// flight. With the wig's step interval scripted as 9 it steps every 10
// hundredths, from column 23 to the right; a thrown hair rises a row every
// 11 hundredths and reaches the wig's row 110 hundredths after the throw.
#include <gtest/gtest.h>

#include "kit/testing/scripted_caller.hpp"
#include "kit/testing/timetable_clock.hpp"
#include "neighbour/arcade.hpp"
#include "neighbour/tests/grumbold_fixture.hpp"
#include "platform/random.hpp"

using grumbold::GrumboldState;
using grumbold::testing::make_player;
using grumbold::testing::seen;
using grumbold::testing::staying_caller;
using kit::testing::ScriptedCaller;
using kit::testing::TimetableClock;

namespace {

GrumboldState play(ScriptedCaller& caller, TimetableClock& timetable, host::PlayerRecord player) {
    GrumboldState state;
    state.player = std::move(player);
    plat::ScriptedRandom intervals{9, 9, 9, 9, 9};
    plat::ScopedRandom use(intervals);
    caller.run([&] {
        timetable.install();
        grumbold::WigDuel(state);
    });
    return state;
}

}  // namespace

TEST(GrumboldWigDuel, FiveHitsWithThreeTriesLeftAtLevelTen) {
    ScriptedCaller caller(staying_caller());
    TimetableClock timetable(caller);
    timetable.at(0, "  ");  // two throws at once: the first is abandoned, the second misses
    // Each throw reaches the wig's row as the wig passes column 29 or 30;
    // the key after each hit comes half a second later.
    timetable.at(1450, " ");   // hits at 2.55 s, the wig at 30 flying left
    timetable.at(1600, "k");
    timetable.at(150, " ");    // 4.30 s, at 29 flying right
    timetable.at(1600, "k");
    timetable.at(750, " ");    // 6.65 s, at 30 flying left
    timetable.at(1600, "k");
    timetable.at(150, " ");    // 8.40 s, at 29 flying right
    timetable.at(1600, "k");
    timetable.at(750, " ");    // 10.75 s, at 30 flying left
    timetable.at(1600, "k");
    timetable.at(500, " ");    // the epilogue's pause
    host::PlayerRecord me = make_player(10);
    GrumboldState after = play(caller, timetable, me);
    std::string text = seen(caller);
    EXPECT_NE(text.find("You hit the thing!  It wobbles a little."), std::string::npos) << text;
    EXPECT_NE(text.find("You knock some hairs off - It's almost dead!"), std::string::npos);
    EXPECT_NE(text.find("Beautiful shot.  The wig stops moving."), std::string::npos);
    EXPECT_NE(text.find("  You totally DESTROYED the hair!"), std::string::npos);
    EXPECT_NE(text.find("  You even had 3 tries left!"), std::string::npos);
    EXPECT_NE(text.find("  YOU GET 8,000 EXPERIENCE."), std::string::npos);
    EXPECT_EQ(after.player.experience(), me.experience() + 8000);
    EXPECT_EQ(after.player.strength(), me.strength() + 1);
    EXPECT_EQ(after.player.mood(), me.mood());
}

TEST(GrumboldWigDuel, NoHitAtAllPutsTheCallerInABadMood) {
    ScriptedCaller caller(staying_caller());
    TimetableClock timetable(caller);
    timetable.at(60'000, " ");
    host::PlayerRecord me = make_player(10);
    GrumboldState after = play(caller, timetable, me);
    std::string text = seen(caller);
    EXPECT_NE(text.find("YOU ARE OUT OF TIME!"), std::string::npos);
    EXPECT_NE(text.find("  YOU TRUDGE HOME IN DEFEAT - YOU FEEL HAIRABLE."), std::string::npos);
    EXPECT_EQ(text.find("EXPERIENCE"), std::string::npos);
    EXPECT_EQ(after.player.mood(), 0);
    EXPECT_EQ(after.player.experience(), me.experience());
    EXPECT_EQ(after.player.strength(), me.strength());
}

TEST(GrumboldWigDuel, TimeRunningOutEndsTheGameWithoutWaitingForTheHairInFlight) {
    ScriptedCaller caller(staying_caller());
    TimetableClock timetable(caller);
    // The counter reaches 0 at its 40th tick, 20.40 s in; the hair thrown
    // at 19.90 s would reach the wig's row at 21.00 s.
    timetable.at(19'900, " ");
    timetable.at(60'000, " ");
    GrumboldState after = play(caller, timetable, make_player(10));
    const std::string& sent = caller.transcript();
    EXPECT_NE(sent.find("\x1b[11;30f\x1b[43mI"), std::string::npos);  // the hair at row 11
    EXPECT_EQ(sent.find("\x1b[10;30f\x1b[43mI"), std::string::npos);  // and no further
    std::string text = seen(caller);
    EXPECT_NE(text.find("Time  Left: 0  "), std::string::npos);
    EXPECT_NE(text.find("YOU ARE OUT OF TIME!"), std::string::npos);
    EXPECT_NE(text.find("YOU FEEL HAIRABLE."), std::string::npos);
    EXPECT_EQ(after.player.mood(), 0);
}
