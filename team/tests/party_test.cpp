// Partying once a day (the inn, a date, a party at home) and a room for the
// night in the team house.
#include <gtest/gtest.h>

#include "kit/testing/timetable_clock.hpp"
#include "platform/random.hpp"
#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;
using kit::testing::count_of;

namespace {

// Ann (record 0) of the Crew goes partying with keys typed in the partying
// menu; Random(n) draws draw.
struct Party {
    // Members are built in declaration order, so random holds draw before game and caller exist.
    // "AP" opens the partying menu, the case's keys run inside it, and "QQ" leaves.
    Party(const PlayerSpec& ann, int32_t draw, const std::string& keys) : random{draw} {
        // Bob is there only so that the Crew has a second member.
        game.players({ann, {.name = "Bob"}});
        game.teams({make_team("Crew", {0, 1})});
        game.info(1, 0);
        // The ScopedRandom lives only until the constructor returns. The whole visit runs inside
        // it, so each Random(n) in the visit returns draw.
        plat::ScopedRandom use(random);
        visit(caller, game, 1, "AP" + keys + "QQ");
        seen = plain(caller.transcript());
        // ann_after is Ann's record read back after the visit, not the spec she started with.
        ann_after = game.player(0);
    }
    plat::ScriptedRandom random;
    Game game;
    kit::testing::ScriptedCaller caller{no_session()};
    std::string seen;
    host::PlayerRecord ann_after;
};

}  // namespace

// The draw picks the outcome, and each case traces its amounts. With 5 gold the damages are 1.
// With 0 gold and 100 in the bank they are 10, and gold goes to -10. Draw 3 adds 20 to 100 gold,
// but 1,999,999,990 gains 399,999,998 and stops at 2,000,000,000. Draws 4 and 5 take from the
// bank: 1 from an empty bank (leaving -1), and 1,000 from 3,000.
TEST(KelvaneParty, TheInnsSixOutcomesTakeAtLeastOne) {
    struct Case {
        int32_t draw;
        PlayerSpec ann;
        const char* line;
        int32_t gold;
        int32_t bank;
        int16_t strength;
    } cases[] = {
        {0, {.name = "Ann", .gold = 100, .strength = 10}, "  You weaken by 1 strength.", 100, 0, 9},
        {1, {.name = "Ann", .gold = 100, .bank = 50, .strength = 10},
         "  You lift 15 gold from the man's pocket,\r\n  and leave in a hurry for the restroom.", 115, 50, 10},
        {2, {.name = "Ann", .gold = 5, .strength = 10}, "  You pay 1 gold in damages.", 4, 0, 10},
        {2, {.name = "Ann", .gold = 0, .bank = 100, .strength = 10}, "  You pay 10 gold in damages.", -10, 100, 10},
        {3, {.name = "Ann", .gold = 100, .strength = 10}, "  for 20 gold!", 120, 0, 10},
        {3, {.name = "Ann", .gold = 1999999990, .strength = 10}, "  for 399,999,998 gold!", 2000000000, 0, 10},
        {4, {.name = "Ann", .gold = 100, .strength = 10}, "  for another 5 rounds -   1 gold!", 100, -1, 10},
        {5, {.name = "Ann", .gold = 100, .strength = 10}, "  Pay 1 gold!", 100, -1, 10},
        {5, {.name = "Ann", .gold = 100, .bank = 3000, .strength = 10}, "  Pay 1,000 gold!", 100, 2000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case types the same "H S" in the partying menu; only the draw and Ann's record
        // differ.
        Party party(c.ann, c.draw, "H S");
        EXPECT_NE(party.seen.find("  Team Options -  Partying In the Inn!\r\n-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"),
                  std::string::npos)
            << party.seen;
        // Each outcome line must be followed directly by a <MORE> pause.
        EXPECT_NE(party.seen.find(std::string(c.line) + "\r\n<MORE>"), std::string::npos) << party.seen;
        EXPECT_EQ(party.ann_after.gold(), c.gold);
        EXPECT_EQ(party.ann_after.bank(), c.bank);
        EXPECT_EQ(party.ann_after.strength(), c.strength);
    }
}

TEST(KelvaneParty, OnePartyADayThenOnlySleepLeavesQuietly) {
    // H parties at the inn once. T, then P and X, each hit the once-a-day refusal, and the final P
    // and S leave quietly.
    Party party({.name = "Ann", .gold = 100}, 0, "H T PX PS");
    EXPECT_EQ(count_of(party.seen, "Partying In the Inn!"), 1u);
    // "T" or any other key but "S": enough for today, back in the action
    // menu.
    EXPECT_EQ(count_of(party.seen, "  You've had enough for today!\r\n<MORE>"), 2u);
    EXPECT_EQ(count_of(party.seen, "Party at Your Place!"), 0u);
    // Slot 0 of the draw table, Ann's, reads 95 after the single party.
    EXPECT_EQ(party.game.draw().party_points[0], 95);
    // "S" after the party leaves the menu without a word.
    EXPECT_NE(party.seen.find("Your command, Ann? S\r\n"), std::string::npos);
}

// Draw 0 adds 5 charm to 3, giving 8. Draw 1 fines 500: from 300 gold and 1,000 in the bank, gold
// goes to 0 and the bank to 800. From 100 and 200, both end at 0. From 900 gold and a bank of -50,
// gold is left with 400 and the bank ends at 0. Draw 2 fails and changes nothing.
TEST(KelvaneParty, ADateTakesThreeDotsHalfASecondApart) {
    struct Case {
        int32_t draw;
        PlayerSpec ann;
        const char* lines;
        int32_t gold;
        int32_t bank;
        int16_t charm;
    } cases[] = {
        {0, {.name = "Ann", .level = 5, .charm = 3},
         "Success!\r\n  You both have a wonderful night, and promise to meet again,\r\n"
         "  which you don't do.  You receive 5 charm!\r\n\r\n<MORE>",
         0, 0, 8},
        {1, {.name = "Ann", .level = 5, .gold = 300, .bank = 1000},
         "Success!\r\n  However, after the first 10 minutes with her, you become\r\n"
         "  homicidal.  The police arrive soon after, and fine you\r\n  500 for disturbing the peace.\r\n\r\n<MORE>",
         0, 800, 0},
        {1, {.name = "Ann", .level = 5, .gold = 100, .bank = 200, .sex = host::kSexFemale}, "first 10 minutes with him, you become",
         0, 0, 0},
        {1, {.name = "Ann", .level = 5, .gold = 900, .bank = -50}, "fine you\r\n  500 for disturbing", 400, 0, 0},
        {2, {.name = "Ann", .level = 5, .gold = 100}, "  failure...\r\n\r\n  Better luck next time!\r\n\r\n<MORE>", 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        plat::ScriptedRandom random{c.draw};
        plat::ScopedRandom use(random);
        Game game;
        const PlayerSpec& ann = c.ann;
        game.players({ann});
        game.teams({make_team("Crew", {0})});
        game.info(1, 0);
        kit::testing::ScriptedCaller caller(no_session());
        kit::testing::TimetableClock clock(caller);
        // The key for the pause is typed before the dots: it waits for it.
        visit(caller, game, 1, "APG SQQ", [&] { clock.install(); });
        EXPECT_EQ(clock.elapsed_ms(), 1500);
        std::string seen = plain(caller.transcript());
        // A female Ann is offered a "Guy", anyone else a "Gal", both in the menu line and in the
        // heading.
        std::string word = ann.sex == host::kSexFemale ? "Guy" : "Gal";
        EXPECT_NE(seen.find("(G)rab a " + word + "\r\n"), std::string::npos);
        EXPECT_NE(seen.find("  Team Options -  Grab a " + word + "!\r\n"), std::string::npos);
        EXPECT_NE(seen.find("  You hit the inn, looking for a hot date!\r\n  After some time...\r\n"), std::string::npos)
            << seen;
        EXPECT_NE(seen.find(c.lines), std::string::npos) << seen;
        host::PlayerRecord after = game.player(0);
        EXPECT_EQ(after.gold(), c.gold);
        EXPECT_EQ(after.bank(), c.bank);
        EXPECT_EQ(after.charm(), c.charm);
    }
}

// The scripted draw doubles as the guest count. 36 guests at level 7 bring 490,000. 40 at level 6
// bring 3,000, so 10 gold becomes 3,010. 74 at level 13 bring 65,910,000, but gold stops at
// 2,000,000,000. 35 guests bring nothing. 20 guests cost 500 of 1,001 gold and 250 of 501 in the
// bank.
TEST(KelvaneParty, APartyAtHomeByItsGuests) {
    struct Case {
        int32_t guests;
        PlayerSpec ann;
        int32_t gold;
        int32_t bank;
        const char* line;
    } cases[] = {
        {36, {.name = "Ann", .level = 7}, 490000, 0, "  Wow!  What a crowd!  You take in 490,000 gold!"},
        {40, {.name = "Ann", .level = 6, .gold = 10}, 3010, 0, "  Wow!  What a crowd!  You take in 3,000 gold!"},
        {74, {.name = "Ann", .level = 13, .gold = 1990000000}, 2000000000, 0, "You take in 65,910,000 gold!"},
        {35, {.name = "Ann", .level = 7, .gold = 1001, .bank = 501}, 1001, 501, "  and not a coin more."},
        {20, {.name = "Ann", .level = 7, .gold = 1001, .bank = 501}, 501, 251, "\r\n  sum of money!\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guests);
        Party party(c.ann, c.guests, "T S");
        EXPECT_NE(party.seen.find("  Finally, the time comes, and " + std::to_string(c.guests) + " people show up!"),
                  std::string::npos)
            << party.seen;
        EXPECT_NE(party.seen.find(c.line), std::string::npos) << party.seen;
        EXPECT_EQ(party.ann_after.gold(), c.gold);
        EXPECT_EQ(party.ann_after.bank(), c.bank);
        // A party at home uses the day's party as the inn does, leaving slot 0 at 95.
        EXPECT_EQ(party.game.draw().party_points[0], 95);
    }
}

TEST(KelvaneParty, PartyingNeedsATeam) {
    Game game;
    game.players({{.name = "Ann"}});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    // Without a team, P answers at once with the refusal and a pause.
    visit(caller, game, 1, "AP QQ");
    EXPECT_NE(plain(caller.transcript()).find("Your command, Ann? P\r\n\r\n  You're not _on_ a team!\r\n<MORE>"),
              std::string::npos);
}

TEST(KelvaneTeamHouse, NoStaysAwakeAnyOtherKeySleepsUntilTheNextVisit) {
    // Only an upper-case "N" stays awake. Enter takes the [Y] default, and a lower-case "y" also
    // sleeps.
    for (std::string answer : {"N", "\r", "y"}) {
        SCOPED_TRACE(answer);
        bool sleeps = answer != "N";
        Game game;
        game.players({{.name = "Ann", .online = 1}, {.name = "Bob"}});
        game.teams({make_team("Crew", {0, 1})});
        game.info(1, 0);
        kit::testing::ScriptedCaller caller(no_session());
        // Sleeping ends the visit with 255 and staying with 0; the other checks depend on which
        // one happened.
        EXPECT_EQ(visit(caller, game, 1, "AG" + answer + " QQ"), sleeps ? 255 : 0);
        std::string seen = plain(caller.transcript());
        if (!sleeps) {
            EXPECT_NE(seen.find("stay for the night? [Y]: N\r\n"), std::string::npos);
            EXPECT_NE(seen.find("  Visiting the Team House\r\n-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"),
                      std::string::npos);
            EXPECT_FALSE(game.dir.exists("out.0"));
            EXPECT_EQ(game.teams()[0].asleep[0], 0);
            continue;
        }
        EXPECT_NE(seen.find("  Retiring...\r\n"), std::string::npos);
        EXPECT_NE(seen.find("\r\n\r\n\r\n    RETURNING TO THE MUNDANE WORLD...\r\n"), std::string::npos) << seen;
        // out.0 holds the sleep message and then the program line to run, game.prog() plus
        // "kelvane *".
        EXPECT_EQ(game.lines("out.0"), (std::vector<std::string>{"`.`2is asleep in the `0Crew`2 team house.",
                                                                 game.prog() + "kelvane *"}));
        EXPECT_EQ(game.teams()[0].asleep[0], 1);
        // Sleeping also sets Ann's online flag to 0 in her player record.
        EXPECT_EQ(game.player(0).online(), 0);

        // Entering again clears `asleep` in the file at once.
        kit::testing::ScriptedCaller next(no_session());
        // The check runs while the next visit is still in progress, before its "Q" is typed. This
        // proves that asleep was cleared on entry, not on leaving.
        next.later("Q", [&] { EXPECT_EQ(game.teams()[0].asleep[0], 0); });
        EXPECT_EQ(visit(next, game, 1, ""), 0);
        EXPECT_EQ(game.teams()[0].asleep[0], 0);
        // The next entry leaves out.0 in place.
        EXPECT_TRUE(game.dir.exists("out.0"));
    }
}

TEST(KelvaneTeamHouse, ARoomNeedsATeam) {
    Game game;
    game.players({{.name = "Ann"}});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    // The team house refuses without a team, and the visit still ends with 0.
    EXPECT_EQ(visit(caller, game, 1, "AG QQ"), 0);
    EXPECT_NE(plain(caller.transcript()).find("  You're not _on_ a team!\r\n<MORE>"), std::string::npos);
}
