// The paid services: the doorguard's purchase and training, reviving a
// team mate, and the healers; and that gold paid reaches the files at the
// moment of payment, over what other nodes wrote meanwhile.
#include <gtest/gtest.h>

#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;
using kit::testing::count_of;

namespace {

// Ann (record 0) of the Crew, with a doorguard of the given values.
struct Guarded {
    // Ann is record 0 at level 5. A guard of strength 0 and endurance 0 counts as no doorguard,
    // which the purchase test relies on.
    Guarded(int32_t gold, int16_t strength, int16_t endurance) {
        game.players({{.name = "Ann", .level = 5, .gold = gold}, {.name = "Bob"}});
        TeamRecord crew = make_team("Crew", {0, 1});
        crew.guard_strength = strength;
        crew.guard_endurance = endurance;
        game.teams({crew});
        game.info(1, 0);
    }
    // crew() reads the team file again on each call, so checks inside later callbacks see what is
    // on disk at that moment.
    TeamRecord crew() const { return game.teams()[0]; }
    Game game;
};

}  // namespace

TEST(KelvaneDoorguard, ADragonCostsTenThousandPaidAtOnce) {
    // 9,999 and 10,000 sit on either side of the dragon's price.
    for (int32_t gold : {9999, 10000}) {
        SCOPED_TRACE(gold);
        Guarded g(gold, 0, 0);
        kit::testing::ScriptedCaller caller(no_session());
        bool afford = gold >= 10000;
        caller.keys(afford ? "ATYY R" : "ATY ");
        // The callback runs before "QQ" is typed, while the visit is still in the doorguard
        // screens. The 10,000 gold must already be gone and the guard (strength 1, endurance 10)
        // already written.
        caller.later("QQ", [&] {
            EXPECT_EQ(g.game.player(0).gold(), afford ? 0 : gold);
            EXPECT_EQ(g.crew().guard_strength, afford ? 1 : 0);
            EXPECT_EQ(g.crew().guard_endurance, afford ? 10 : 0);
        });
        EXPECT_EQ(visit(caller, g.game, 1, ""), 0);
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find("You do not have a doorguard!  Would you like to purchase one? [Y]: Y\r\n\r\n"
                            "  A doorguard dragon will cost 10,000 gold.\r\n\r\n"),
                  std::string::npos)
            << seen;
        if (afford) {
            EXPECT_NE(seen.find("Pay it? [Y]: Y\r\n\r\n  You take the dragon back to the house, to train it.\r\n"),
                      std::string::npos);
            EXPECT_NE(seen.find("      Strength : 1\r\n      Endurance: 10\r\n"), std::string::npos);
        } else {
            EXPECT_NE(seen.find("  You can't afford this!\r\n<MORE>"), std::string::npos);
            EXPECT_EQ(count_of(seen, "Training the doorguard"), 0u);
        }
    }
}

// Each hour adds one point: 995 plus 7 passes 1,000 and stops there, and 2,498 plus 2 reaches
// 2,500. An endurance hour costs 20,000 and a strength hour 25,000. With 150,000 the offer is 7
// endurance hours (150,000/20,000 rounded down) and 6 strength hours. With 60,000 it is 3
// endurance hours, so 8 is refused as unaffordable first. Strength stops at 9 hours even when
// 300,000 would buy 12.
TEST(KelvaneDoorguard, TrainingHoursPricesAndLimits) {
    struct Case {
        const char* what;
        int32_t gold;
        int16_t strength;
        int16_t endurance;
        const char* keys;  // at the training screen
        std::vector<const char*> seen;
        int32_t gold_after;
        int16_t strength_after;
        int16_t endurance_after;
    } cases[] = {
        {"the most hours shown", 150000, 5, 10, "TE0\rTS0\rR", {"(7 max)", "(6 max)"}, 150000, 5, 10},
        {"nine at most for strength", 300000, 5, 10, "TS10\r R",
         {"(9 max)", "  Your dragon can't withstand that much training\r\n  at one time!\r\n<MORE>"}, 300000, 5, 10},
        {"cannot afford comes first", 60000, 5, 10, "TE8\r R", {"(3 max)", "  You can't afford it!\r\n<MORE>"},
         60000, 5, 10},
        {"endurance reaches its maximum", 140000, 5, 995, "TE7\r R",
         {"  Dragon trained! (140,000 gold spent!)", "      Endurance: 1,000 (Maximum!)"}, 0, 5, 1000},
        {"strength reaches its maximum", 60000, 2498, 10, "TS2\r R",
         {"  Dragon trained! (50,000 gold spent!)", "      Strength : 2,500 (Maximum!)"}, 10000, 2500, 10},
        {"not a number", 100000, 5, 10, "TEabc\rTS-3\rR", {}, 100000, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Guarded g(c.gold, c.strength, c.endurance);
        kit::testing::ScriptedCaller caller(no_session());
        EXPECT_EQ(visit(caller, g.game, 1, std::string("AT") + c.keys + "QQ"), 0);
        std::string seen = plain(caller.transcript());
        // Every expected fragment is searched on its own, so their order on screen is not checked.
        for (const char* part : c.seen) EXPECT_NE(seen.find(part), std::string::npos) << part << "\n" << seen;
        EXPECT_EQ(g.game.player(0).gold(), c.gold_after);
        EXPECT_EQ(g.crew().guard_strength, c.strength_after);
        EXPECT_EQ(g.crew().guard_endurance, c.endurance_after);
    }
}

TEST(KelvaneDoorguard, TrainingAddsToWhatTheTeamFileHoldsAndIsWrittenAtOnce) {
    Guarded g(100000, 5, 10);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("ATTE");
    // A team mate on another node trains the dragon too, meanwhile.
    caller.later("2\r ", [&] {
        TeamRecord crew = g.crew();
        crew.guard_endurance = 15;
        g.game.teams({crew});
    });
    // Before "R" leaves, the two hours have cost 40,000 of 100,000, and endurance is 15 plus 2.
    // The training added to the file's value rather than to the 10 read on entry, and it was
    // written at once.
    caller.later("R", [&] {
        EXPECT_EQ(g.game.player(0).gold(), 60000);
        EXPECT_EQ(g.crew().guard_endurance, 17);
    });
    visit(caller, g.game, 1, "");
    EXPECT_NE(plain(caller.transcript()).find("      Endurance: 17\r\n"), std::string::npos);
    EXPECT_EQ(g.crew().guard_endurance, 17);
}

TEST(KelvaneDoorguard, NoTeamAndTheOncePerDayRefusal) {
    Game game;
    game.players({{.name = "Ann", .gold = 90000}});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    visit(caller, game, 1, "AT ");
    EXPECT_NE(plain(caller.transcript()).find("  Join a Team First!\r\n<MORE>"), std::string::npos);

    // Party points that are no multiple of 5 are never written by the
    // module; set by hand they refuse the training.
    Guarded g(90000, 5, 10);
    // Both files are written directly. encode_draw turns a table with only Ann's slot 0 set into
    // teamdraw.dat's bytes.
    g.game.dir.write("kvtime.dat", crlf({DayKey({2026, 12, 11})}));
    DrawTable draw;
    draw.party_points[0] = 97;
    auto bytes = encode_draw(draw);
    g.game.dir.write("teamdraw.dat", std::string(bytes.begin(), bytes.end()));
    kit::testing::ScriptedCaller refused(no_session());
    visit(refused, g.game, 1, "ATT QQ");
    EXPECT_NE(plain(refused.transcript()).find("  Sorry, you've already trained it enough today!\r\n<MORE>"),
              std::string::npos);
    // The refusal comes before any charge, so all 90,000 gold remain.
    EXPECT_EQ(g.game.player(0).gold(), 90000);
}

namespace {

// Bob (record 0, level 3) lies dead; Ann (1) pays; Cat (2) and Dan (3) live.
struct Mates {
    explicit Mates(int32_t gold, uint8_t bob_sex = host::kSexMale) {
        // Bob is level 3, so reviving him costs 300,000.
        game.players({{.name = "Bob", .level = 3, .dead = host::kDeadKilled, .sex = bob_sex},
                      {.name = "Ann", .gold = gold},
                      {.name = "Cat", .sex = host::kSexFemale},
                      {.name = "Dan"}});
        game.teams({make_team("Crew", {0, 1, 2, 3}, 1)});
        // The session is record 1, Ann, so it is her gold that pays.
        game.info(1, 1);
    }
    Game game;
};

}  // namespace

TEST(KelvaneRevive, TheFirstListedMateRevivedForLevelTimes100000) {
    for (uint8_t sex : {host::kSexMale, host::kSexFemale}) {
        Mates m(300000, sex);
        kit::testing::ScriptedCaller caller(no_session());
        // The list discards keys typed ahead of it.
        caller.keys("MR");
        // "?" with Enter shows the list again, which accounts for the two listings counted below.
        caller.later("?\r");
        caller.later("1\r");
        // The host gave Bob some gold meanwhile: the revive changes only
        // his `dead`, and both records are on disk at once.
        caller.later("Y", [&] {
            host::PlayerRecord bob = m.game.player(0);
            bob.set_gold(777);
            std::string bytes = m.game.dir.read("player.dat");
            // Bob is record 0, so his bytes overwrite the start of the file image and the other
            // records keep theirs.
            std::copy(bob.bytes.begin(), bob.bytes.end(), bytes.begin());
            m.game.dir.write("player.dat", bytes);
        });
        // Checked before leaving: Ann's 300,000 are gone, Bob is alive, and his 777 gold survived,
        // so the revive reread his record and changed only dead.
        caller.later("QQ", [&] {
            EXPECT_EQ(m.game.player(1).gold(), 0);
            EXPECT_EQ(m.game.player(0).dead(), 0);
            EXPECT_EQ(m.game.player(0).gold(), 777);
        });
        visit(caller, m.game, 1, "");
        std::string seen = plain(caller.transcript());
        EXPECT_EQ(count_of(seen, "Crew Player Listing"), 2u);
        EXPECT_NE(seen.find("    1 Bob\r\n    2 Ann\r\n    3 Cat\r\n    4 Dan\r\n"), std::string::npos);
        std::string pronoun = sex == host::kSexFemale ? "her" : "him";
        EXPECT_NE(seen.find("It will cost 300,000 gold to revive " + pronoun + ".\r\n  Pay it? [N]: Y\r\n\r\n"
                            "  Revived!\r\n"),
                  std::string::npos)
            << seen;
    }
}

// Cat (3) and Dan (4) are alive, and the reply uses "She's" or "He's" to match. 299,999 is one
// short of the price. "N" and Enter both refuse, since the default is [N]. "9" names no listed
// mate and "q" quits. None of these charge Ann or touch Bob.
TEST(KelvaneRevive, LivingMatesPoorCallersAndOtherAnswersCostNothing) {
    struct Case {
        const char* keys;  // after the list
        int32_t gold;
        const char* seen;
    } cases[] = {
        {"3\r ", 300000, "\r\n  She's alive!\r\n<MORE>"},
        {"4\r ", 300000, "\r\n  He's alive!\r\n<MORE>"},
        {"1\rY ", 299999, "Pay it? [N]: Y\r\n\r\n  You can't afford this!\r\n<MORE>"},
        {"1\rN", 300000, "Pay it? [N]: N\r\n"},
        {"1\r\r", 300000, "Pay it? [N]: \r\n"},
        {"9\r", 300000, "or Q to quit: 9\r\n"},
        {"q\r", 300000, "or Q to quit: q\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Mates m(c.gold);
        kit::testing::ScriptedCaller caller(no_session());
        caller.keys("MR");
        caller.later(std::string(c.keys) + "QQ");
        visit(caller, m.game, 1, "");
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find(c.seen), std::string::npos) << seen;
        EXPECT_EQ(count_of(seen, "Revived!"), 0u);
        EXPECT_EQ(m.game.player(1).gold(), c.gold);
        EXPECT_EQ(m.game.player(0).dead(), host::kDeadKilled);
    }
}

TEST(KelvaneRevive, AMateRevivedMeanwhileOnAnotherNodeCostsNothing) {
    Mates m(300000);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("MR");
    caller.later("1\r");
    // Before "Y" is typed, Bob is written back alive, as if revived on another node. Paying then
    // rereads him, finds him alive and keeps Ann's 300,000.
    caller.later("Y ", [&] {
        host::PlayerRecord bob = m.game.player(0);
        bob.set_dead(0);
        std::string bytes = m.game.dir.read("player.dat");
        std::copy(bob.bytes.begin(), bob.bytes.end(), bytes.begin());
        m.game.dir.write("player.dat", bytes);
    });
    visit(caller, m.game, 1, "");
    std::string seen = plain(caller.transcript());
    EXPECT_NE(seen.find("Pay it? [N]: Y\r\n\r\n\r\n  He's alive!\r\n<MORE>"), std::string::npos) << seen;
    EXPECT_EQ(m.game.player(1).gold(), 300000);
}

// At level 4 a hit point costs 20. 70 gold affords 3 points (60), so H heals 30 to 33 and leaves
// 10 gold. Asking C for 10 heals only the affordable 3. C with 0 heals nothing, and R leaves
// without paying.
TEST(KelvaneHealers, HealAllOrACertainAmountAtLevelTimesFive) {
    struct Case {
        const char* keys;
        int16_t hit_points_after;
        int32_t gold_after;
        const char* seen;
    } cases[] = {
        {"H ", 33, 10, "  3 hit points are healed!\r\n\r\n<MORE>"},
        {"C10\r", 33, 10, " You can afford to heal 3 hitpoints.\r\n  AMOUNT: 10"},
        {"C0\r", 30, 70, " You can afford to heal 3 hitpoints.\r\n  AMOUNT: 0"},
        {"R", 30, 70, "Your command, Ann? R\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Game game;
        game.players({{.name = "Ann", .level = 4, .gold = 70, .hit_max = 50, .hit_points = 30}});
        game.info(1, 0);
        kit::testing::ScriptedCaller caller(no_session());
        visit(caller, game, 1, std::string("H") + c.keys + "Q");
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find("  Hitpoints: (30 out of 50)  Gold: 70\r\n  It costs 20 gold to heal 1 hitpoint.\r\n"),
                  std::string::npos)
            << seen;
        EXPECT_NE(seen.find(c.seen), std::string::npos) << seen;
        EXPECT_EQ(game.player(0).hit_points(), c.hit_points_after);
        EXPECT_EQ(game.player(0).gold(), c.gold_after);
    }
}

// At full hit points the healers only speak: no healing options appear and no gold is taken.
TEST(KelvaneHealers, FullHitPointsOnlyHearThatTheyLookFine) {
    Game game;
    game.players({{.name = "Ann", .level = 4, .gold = 70, .hit_max = 50, .hit_points = 50}});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    visit(caller, game, 1, "H Q");
    std::string seen = plain(caller.transcript());
    EXPECT_NE(seen.find("  Drakmoor - Healers\r\n-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
                        "  \"You look fine to us!\" The healers say.\r\n\r\n<MORE>"),
              std::string::npos)
        << seen;
    EXPECT_EQ(count_of(seen, "eal all possible"), 0u);
    EXPECT_EQ(game.player(0).gold(), 70);
}
