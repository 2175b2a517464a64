// Whole visits of a caller, the program run in-process against a scripted
// caller: start-up failures, the menus, the treasury and the bank.
#include <gtest/gtest.h>

#include "common/text_helpers.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;
using kit::testing::count_of;

// Two start-ups that fail early are checked: one without the configuration file and one whose info
// file names record 150 when the game has one player. The first returns 0 and the second 201.
// After both, player.dat and the team file must match the snapshots taken just before, and neither
// the allowance table nor the day-key file may exist.
TEST(KelvaneVisit, StartThatFailsEarlyWritesNothing) {
    Game game;
    game.players({{"Ann", 3, 500}});
    game.teams({make_team("Crew", {0})});
    game.info(1, 0);
    std::string players = game.dir.read("player.dat");
    std::string teams = game.dir.read("prog/teamfile.dat");

    // Without the configuration file.
    std::filesystem::remove(game.dir / "prog/kelvane.cfg");
    {
        kit::testing::ScriptedCaller caller(no_session());
        EXPECT_EQ(visit(caller, game, 1, "Q"), 0);
        EXPECT_TRUE(caller.screen_contains("KELVANE.CFG does not exist!"));
    }
    // With a record number that is no player's.
    game.dir.write("prog/kelvane.cfg", crlf({game.host(), ""}));
    // The first line, "150", is the record number that no player has.
    game.dir.write("info.1", crlf({"150", "3", "", "", "30", "Ann", "A", "B", "7", "", "", "telnet", "", ""}));
    {
        kit::testing::ScriptedCaller caller(no_session());
        EXPECT_EQ(visit(caller, game, 1, "Q"), 201);
    }
    EXPECT_EQ(game.dir.read("player.dat"), players);
    EXPECT_EQ(game.dir.read("prog/teamfile.dat"), teams);
    EXPECT_FALSE(game.dir.exists("teamdraw.dat"));
    EXPECT_FALSE(game.dir.exists("kvtime.dat"));
}

TEST(KelvaneVisit, ATeamFileLockThatStaysTakenEndsTheVisitAndTheExitStillSaves) {
    Game game;
    game.players({{"Ann", 3, 500}});
    game.teams({make_team("Crew", {0})});
    game.info(1, 0, "Ann", 30);
    std::string players = game.dir.read("player.dat");
    std::filesystem::create_directory(game.dir / "prog/teamfile.daX");  // can never be taken
    kit::testing::ScriptedCaller caller(no_session());
    // Elapsed time is read from the scripted caller's clock, so exactly 10000 ms proves that only
    // the start-up's wait spent time.
    const uint64_t start = caller.clock().tick_ms();
    EXPECT_EQ(visit(caller, game, 1, "Q"), plat::rte::access_denied);
    // Ten seconds for the start-up's wait; the exit routine's own tries of
    // the same lock fail at once, and its other writes are still made.
    EXPECT_EQ(caller.clock().tick_ms() - start, 10000u);
    EXPECT_NE(caller.transcript().find("teamfile.dat stays locked.  Please try again later."), std::string::npos);
    std::string log = game.dir.read("ERROR.LOG");
    EXPECT_NE(log.find("teamfile.daX Stayed Locked!"), std::string::npos);
    EXPECT_NE(log.find("Run-time error occurred"), std::string::npos);
    EXPECT_EQ(plat::read_lines(game.dir / "info.1").at(4), "29");
    EXPECT_EQ(game.dir.read("player.dat"), players);
}

// The keys "zmxqaqQ" trace through the menus. The team menu is drawn at the start, after the
// unknown "z", and after returning from each submenu, which makes 4. The management menu is drawn
// on "m" and again after the unknown "x", which makes 2. The action menu is drawn once on "a". The
// name given with a colour code must still come out as the plain real name "Ann".
TEST(KelvaneVisit, MenusRedrawForKeysTheyDoNotOfferAndQuitSaves) {
    Game game;
    game.players({{"Ann", 3, 500}});
    game.info(1, 0, "`%Ann");
    kit::testing::ScriptedCaller caller(no_session());
    // Team options: an unknown key; the management and action menus and back.
    EXPECT_EQ(visit(caller, game, 1, "zmxqaqQ"), 0);
    std::string seen = plain(caller.transcript());
    EXPECT_EQ(count_of(seen, "Team Options"), 4u);
    EXPECT_EQ(count_of(seen, "Management Options"), 2u);
    EXPECT_EQ(count_of(seen, "Action Options"), 1u);
    EXPECT_NE(seen.find("(J)oin/Create Teams"), std::string::npos);
    // The unknown key is echoed after the prompt in upper case.
    EXPECT_NE(seen.find("  Your command, Ann? Z\r\n"), std::string::npos);
    EXPECT_EQ(caller.session().real_name, "Ann");
    EXPECT_TRUE(game.dir.exists("teamdraw.dat"));
}

// This test enters through kelvane_main itself rather than the visit helper and presses "v" for
// the statistics screen. The gold 1234567 must appear with commas, and the team line must say
// None.
TEST(KelvaneVisit, StatisticsOfACallerOnNoTeamSayNone) {
    Game game;
    game.players({{"Ann", 3, 1234567, 89}});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("v");
    caller.run([&] {
        std::string prog = game.prog() + "kelvane";
        // The argv array ends in nullptr, and argc is 3, not counting that terminator.
        std::vector<char*> argv{prog.data(), const_cast<char*>("1"), const_cast<char*>("-Dinfo.1"), nullptr};
        kelvane_main(3, argv.data());
    });
    std::string seen = plain(caller.transcript());
    EXPECT_NE(seen.find("  Ann's stats...\r\n\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("     Strength  : 0                                  Gold : 1,234,567           \r\n"),
              std::string::npos);
    EXPECT_NE(seen.find("                         On Team: None\r\n"), std::string::npos);
    // "None" in white: its own colour code follows the team line's yellow.
    std::string sent = caller.transcript();
    size_t at = sent.find("On Team: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(plain(sent.substr(at, 30)).substr(0, 13), "On Team: None");
    // Exactly two colour sequences must sit between "On Team: " (9 characters) and "None":
    // foreground 14 for the line, then 15 for the word.
    EXPECT_EQ(sent.substr(at + 9, sent.find("None", at) - at - 9), kit::fg_sequence(14) + kit::fg_sequence(15));
}

// Level 3's base allowance is 1000. In the first case, 600 is taken, leaving 400, and the 500 that
// follows is refused with that figure. A leader whose allowance is still the base gets 2000, and
// taking it all leaves 0. At level 14, 1999999999 in hand plus 2 is refused with the capped
// 2,000,000,000. A withdrawal of 150 from a safe of 100 moves nothing and still says Done. A
// deposit of 1 means everything in hand (777 + 100 = 877), and a deposit of 51 with only 50 in
// hand moves nothing.
TEST(KelvaneVisit, TreasuryWithdrawalsFollowTheDailyAllowance) {
    struct Case {
        const char* what;
        int16_t level;
        bool leader;
        int32_t gold;
        double treasury;
        const char* keys;  // in the treasury screen
        std::vector<const char*> replies;
        int32_t gold_after;
        double treasury_after;
        int32_t allowance_after;
    } cases[] = {
        {"level 3: 600 then 500", 3, false, 0, 5000, "W600\r.W500\r.", {"Done!", "only take 400 gold today!"},
         600, 4400, 400},
        {"level 3 leader", 3, true, 0, 5000, "W2000\r.", {"Done!"}, 2000, 3000, 0},
        {"gold in hand capped", 14, false, 1999999999, 5000, "W2\r.",
         {"Too much!  At your level, you can only take 2,000,000,000 gold today!", "Team Regulations 3:4"},
         1999999999, 5000, 2000000000},
        {"more than the safe holds", 3, false, 10, 100, "W150\r.", {"Done!"}, 10, 100, 1000},
        {"deposit 1 is all", 3, false, 777, 100, "D1\r", {}, 0, 877, 1000},
        {"deposit more than in hand", 3, false, 50, 100, "D51\r", {}, 50, 100, 1000},
        {"deposit", 3, false, 50, 100, "D20\r", {}, 30, 120, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.players({{"Other"}, {"Ann", c.level, c.gold}});
        game.teams({make_team("Crew", {0, 1}, c.leader ? 1 : 0, c.treasury)});
        game.info(1, 1);
        kit::testing::ScriptedCaller caller(no_session());
        // Both sides of every move are on disk as soon as it is made, not
        // only when the visit ends.
        caller.keys(std::string("MY") + c.keys);
        // The callback checks the files while the visit is still running, ahead of the keys "R.QQ"
        // that leave the treasury and quit.
        caller.later("R.QQ", [&] {
            EXPECT_EQ(game.player(1).gold(), c.gold_after);
            EXPECT_EQ(game.teams()[0].treasury, c.treasury_after);
            EXPECT_EQ(game.draw().withdraw_left[1], c.allowance_after);
        });
        EXPECT_EQ(visit(caller, game, 1, ""), 0);
        std::string seen = plain(caller.transcript());
        size_t at = 0;
        // Each reply is searched from where the previous one was found, so the replies must appear
        // in this order.
        for (const char* reply : c.replies) {
            at = seen.find(reply, at);
            ASSERT_NE(at, std::string::npos) << reply << "\n" << seen;
        }
        EXPECT_NE(seen.find("You close the safe, and leave the house."), std::string::npos);
        EXPECT_EQ(game.player(1).gold(), c.gold_after);
        EXPECT_EQ(game.teams()[0].treasury, c.treasury_after);
        EXPECT_EQ(game.draw().withdraw_left[1], c.allowance_after);
    }
}

TEST(KelvaneVisit, TreasuryNeedsATeam) {
    Game game;
    game.players({{"Ann", 3, 50}});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    EXPECT_EQ(visit(caller, game, 1, "MY.QQ"), 0);
    EXPECT_NE(plain(caller.transcript()).find("You're not _on_ a team!"), std::string::npos);
}

// The refusals cover a deposit over what is in hand, an empty or non-numeric amount, and a bank
// below zero. They also cover totals past the int32 limit of 2147483647: 2147483000 + 1 in the
// bank, or 2147483000 + 1000 in hand. As in the treasury, an amount of 1 moves everything, so D1
// makes 100 + 5 = 105 and W1 makes 7 + 100 = 107.
TEST(KelvaneVisit, BankRefusesImproperAmounts) {
    struct Case {
        const char* what;
        int32_t gold;
        int32_t bank;
        const char* keys;  // in the bank screen
        bool refused;
        int32_t gold_after;
        int32_t bank_after;
    } cases[] = {
        {"deposit more than in hand", 100, 0, "D101\r.", true, 100, 0},
        {"deposit nothing", 100, 0, "D\r.", true, 100, 0},
        {"deposit text", 100, 0, "Dabc\r.", true, 100, 0},
        {"deposit with a bank in debt", 100, -500, "D100\r.", true, 100, -500},
        {"deposit beyond the bank's range", 1000, 2147483000, "D1\r.", true, 1000, 2147483000},
        {"withdraw more than banked", 0, 100, "W101\r.", true, 0, 100},
        {"withdraw beyond gold's range", 2147483000, 1000, "W1000\r.", true, 2147483000, 1000},
        {"deposit all", 100, 5, "D1\r", false, 0, 105},
        {"deposit some", 100, 5, "D40\r", false, 60, 45},
        {"withdraw all", 7, 100, "W1\r", false, 107, 0},
        {"withdraw some", 7, 100, "W30\r", false, 37, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.players({{"Ann", 3, c.gold, c.bank}});
        game.info(1, 0);
        kit::testing::ScriptedCaller caller(no_session());
        // "B" enters the bank; the extra "\r" and "Q" leave it and quit.
        EXPECT_EQ(visit(caller, game, 1, std::string("B") + c.keys + "\rQ"), 0);
        std::string seen = plain(caller.transcript());
        EXPECT_EQ(seen.find("That's not a proper amount, you fool!") != std::string::npos, c.refused) << seen;
        EXPECT_EQ(game.player(0).gold(), c.gold_after);
        EXPECT_EQ(game.player(0).bank(), c.bank_after);
    }
}
