// The story scenes: the lettered menus, the sugar, the walk-in with its
// immediate writes, the books, and keys typed while text is typed out.
#include <gtest/gtest.h>

#include <optional>

#include "kit/door_output.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "kit/testing/timetable_clock.hpp"
#include "neighbour/tests/grumbold_fixture.hpp"
#include "platform/random.hpp"

using grumbold::testing::GrumboldGame;
using grumbold::testing::make_player;
using grumbold::testing::no_session;
using grumbold::testing::seen;
using grumbold::testing::WatchedClock;
using kit::testing::ScriptedCaller;
using kit::testing::TimetableClock;

TEST(GrumboldScenes, MenusEchoTheirLetterAndTakeAnyOtherKeyAsTheDefault) {
    GrumboldGame game;
    int record = game.add(make_player());
    ScriptedCaller caller(no_session());
    caller.keys("kzxf ");  // knock; "z" at the door: chat; "x": a game; forget it
    EXPECT_EQ(game.visit(caller, record), 0);
    std::string text = seen(caller);
    EXPECT_NE(text.find("  You decide to say... [J] :J\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  You decide to say... [W] :W\n\n"), std::string::npos);
    EXPECT_NE(text.find("  You decide to ... [O] :F\n\n"), std::string::npos);
    EXPECT_NE(text.find("  YOU TRUDGE HOME, FEELING LIKE A LOSER.\n<MORE>"), std::string::npos);
    // The end: two empty lines, the kit's colour reset, and the record
    // with online cleared.
    std::string end = "\r\n\r\n" + kit::attr_sequence(7);
    EXPECT_EQ(caller.transcript().substr(caller.transcript().size() - end.size()), end);
    EXPECT_EQ(game.player(record).online(), 0);
}

TEST(GrumboldScenes, LaughingAtTheSugarJokeEarnsAGem) {
    for (uint8_t sex : {host::kSexMale, host::kSexFemale}) {
        GrumboldGame game;
        int record = game.add(make_player(5, 1, sex));
        ScriptedCaller caller(no_session());
        caller.keys("kcl  ");
        EXPECT_EQ(game.visit(caller, record), 0);
        std::string text = seen(caller);
        EXPECT_NE(text.find(sex == host::kSexMale ? "Maribel" : "Edric Wynn"), std::string::npos);
        EXPECT_NE(text.find("  GRUMBOLD TOSSES YOU A GEM!\n\n  You trot back home in triumph."), std::string::npos);
        EXPECT_EQ(game.player(record).gems(), 3);
    }
}

TEST(GrumboldScenes, TheWalkInWritesTheRecordAsSoonAsItChanges) {
    struct Case {
        int16_t level;
        int16_t charm;
        int16_t hit_points;
        const char* keys;
        int16_t charm_after;
        int16_t hit_points_after;
        const char* shown;
    } cases[] = {
        {5, 1, 20, "wa ", 1, 20, "  (THE SMELL IS OVERWELMING, YOU LOSE 1 CHARM)"},  // no charm left to lose
        {5, 4, 20, "wa ", 3, 20, "  (THE SMELL IS OVERWELMING, YOU LOSE 1 CHARM)"},
        {2, 4, 20, "wk ", 3, 20, "  (THE SMELL IS OVERWELMING, YOU LOSE 1 CHARM)"},
        {3, 4, 20, "wk   ", 4, 27, "  YOU FEEL INVICINCIBLE!"},  // hit_max 30: a quarter is 7
    };
    for (const Case& c : cases) {
        GrumboldGame game;
        host::PlayerRecord me = make_player(c.level);
        me.set_charm(c.charm);
        me.set_hit_points(c.hit_points);
        int record = game.add(me);
        // The caller's keys end at the scene's last pause, where the
        // program waits, and the caller drops.
        std::optional<host::PlayerRecord> while_waiting;
        ScriptedCaller caller(no_session());
        caller.keys(c.keys);
        WatchedClock watch(caller.clock());
        watch.on_wait = [&] {
            if (!while_waiting) while_waiting = game.player(record);
        };
        EXPECT_EQ(game.visit(caller, record, [&] { plat::set_clock(&watch); }), 0);
        plat::set_clock(&caller.clock());
        ASSERT_TRUE(while_waiting) << c.keys;
        EXPECT_EQ(while_waiting->charm(), c.charm_after) << c.level << c.keys;
        EXPECT_EQ(while_waiting->hit_points(), c.hit_points_after) << c.level << c.keys;
        EXPECT_EQ(while_waiting->online(), 1);  // not the exit routine's write
        EXPECT_NE(seen(caller).find(c.shown), std::string::npos) << c.keys;
        EXPECT_EQ(game.player(record).charm(), c.charm_after);
        EXPECT_EQ(game.player(record).hit_points(), c.hit_points_after);
    }
}

TEST(GrumboldScenes, TheClassBookTeachesTheCallersOwnSkillUpToForty) {
    struct Case {
        uint8_t player_class;
        uint8_t uses;
        const char* title;  // after "Grumbold shows you a book of...."
        const char* advice;
        uint8_t uses_after;
    } cases[] = {
        {3, 40, "Dirty Deeds.", "\"The Art Of Thievery\"", 40},
        {3, 39, "Dirty Deeds.", "\"The Art Of Thievery\"", 40},
        {1, 0, "Fighting.", "\"The Art Of Swordfighting\"", 1},
        {2, 7, "Magic Use.", "\"The Art Of Being Mystical\"", 8},
        {0, 7, "\n", nullptr, 7},  // no class: no title, no advice, nothing learnt
    };
    for (const Case& c : cases) {
        GrumboldGame game;
        host::PlayerRecord me = make_player(5, c.player_class);
        for (int k = 1; k <= 3; ++k) me.set_skill_uses(k, static_cast<uint8_t>(20 + k));
        me.set_skill_uses(c.player_class, c.uses);
        int record = game.add(me);
        plat::ScriptedRandom book{2};
        plat::ScopedRandom use(book);
        ScriptedCaller caller(no_session());
        caller.keys("kjco   ");
        EXPECT_EQ(game.visit(caller, record), 0);
        std::string text = seen(caller);
        EXPECT_NE(text.find(std::string("Grumbold shows you a book of....") + c.title), std::string::npos) << text;
        if (c.advice != nullptr)
            EXPECT_NE(text.find(c.advice), std::string::npos);
        else
            EXPECT_EQ(text.find("The Art Of"), std::string::npos);
        EXPECT_NE(text.find("  YOU LEARN SOMETHING FROM THE DRIVEL."), std::string::npos);
        EXPECT_NE(text.find("You put down the book.  \"Please, Tess!  Read more!\""), std::string::npos);
        host::PlayerRecord after = game.player(record);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(after.skill_uses(k), k == c.player_class ? c.uses_after : 20 + k) << int(c.player_class);
    }
}

TEST(GrumboldScenes, KeysTypedDuringTypeOutAndItsDelaysAreKept) {
    // The beard: the caller types the pause key and "T" while "MOTHER!" is
    // typed out; without them the menu would wait and the story go on
    // with its default.
    GrumboldGame game;
    int record = game.add(make_player(5, 1, host::kSexFemale));
    ScriptedCaller::Options o = no_session();
    o.hang_up_when_done = false;
    ScriptedCaller caller(o);
    TimetableClock timetable(caller);
    timetable.at(0, "ky ");
    timetable.at(200, " t");
    timetable.at(60'000, "    ");
    EXPECT_EQ(game.visit(caller, record, [&] { timetable.install(); }), 0);
    std::string text = seen(caller);
    EXPECT_NE(text.find("\"MOTHER!\""), std::string::npos);
    EXPECT_NE(text.find("  You decide to ... [A] :T\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"YOU BITCH!\""), std::string::npos);
    EXPECT_EQ(game.player(record).hit_points(), 1);
}
