// House invasions: the day's allowance, the doorguard, murdering a sleeper
// and robbing the treasury, the invaded team's record written over what
// other nodes wrote meanwhile, the mails, the news and the deaths that end
// the visit.
#include <gtest/gtest.h>

#include "host/mail.hpp"
#include "host/news.hpp"
#include "kit/testing/timetable_clock.hpp"
#include "platform/random.hpp"
#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;
using kit::testing::count_of;

namespace {

// Ann (record 0) of the Crew invades the Wolves (team 2): Rex (2) and Sly
// (4) live there.
struct Invaders {
    // Ann's spec is used as given, and records 1 to 4 are fixed. The Wolves are team 2 because
    // they come second in game.teams. Their treasury and doorguard values are set before the teams
    // are written.
    explicit Invaders(PlayerSpec ann, int16_t guard_strength = 0, int16_t guard_endurance = 0,
                      double treasury = 0) {
        game.players({ann, {.name = "Mo"}, {.name = "Rex", .level = 3}, {.name = "Ida"},
                      {.name = "Sly", .level = 4, .experience = 5000, .gems = 7}});
        TeamRecord wolves = make_team("Wolves", {2, 4}, 2, treasury);
        wolves.guard_strength = guard_strength;
        wolves.guard_endurance = guard_endurance;
        game.teams({make_team("Crew", {0, 1}), wolves});
        game.dir.write("lognow.txt", "");
        game.info(1, 0);
    }
    TeamRecord wolves() const { return game.teams()[1]; }
    Game game;
};

// Expected lognow.txt after a break-in: the headline, the entry, the separator and a trailing
// empty line.
std::vector<std::string> invasion_news(const std::string& entry) {
    return {"`.  `5Ann`2 broke into the `0Wolves`2's house!", "`." + entry, host::kNewsSeparator, ""};
}

}  // namespace

TEST(KelvaneInvasion, NoInvasionLeftTurnsTheCallerAwayWithoutUsingOne) {
    // An allowance of 0 and one of 201 both turn Ann away before the team question, and the stored
    // count stays as it was.
    for (int count : {0, 201}) {
        SCOPED_TRACE(count);
        auto left = static_cast<uint8_t>(count);
        Invaders inv({.name = "Ann"});
        // The day key and the draw table are written before the visit. invasions_left[0] is the
        // allowance of record 0, Ann.
        inv.game.dir.write("kvtime.dat", crlf({DayKey({2026, 12, 11})}));
        DrawTable draw;
        draw.invasions_left[0] = left;
        auto bytes = encode_draw(draw);
        inv.game.dir.write("teamdraw.dat", std::string(bytes.begin(), bytes.end()));
        kit::testing::ScriptedCaller caller(no_session());
        // The space answers the more prompt after the refusal.
        visit(caller, inv.game, 1, "AI ");
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find("\r\n  To be on the safe side, you decide you will wait until\r\n"
                            "  tomorrow before attempting to invade another house.\r\n<MORE>"),
                  std::string::npos);
        EXPECT_EQ(count_of(seen, "Which team"), 0u);
        EXPECT_EQ(inv.game.draw().invasions_left[0], left);
    }
}

TEST(KelvaneInvasion, ABeatenDoorguardAndADepositMadeMeanwhileBothReachTheTeamFile) {
    plat::ScriptedRandom no_luck;  // the doorguard is met, every strike the least
    plat::ScopedRandom use(no_luck);
    // Strikes of 3 against 40 endurance; the doorguard's 25 against 1000.
    Invaders inv({.name = "Ann", .level = 6, .strength = 2, .hit_points = 1000, .defense = 5}, 30, 40, 1000);
    kit::testing::ScriptedCaller caller(no_session());
    // Fourteen A keys for the fourteen strikes, and a space for the more prompt after the win.
    caller.keys("AI2\r" + std::string(14, 'A') + " ");
    int invasions_on_disk = -1;
    // Runs before R is read. By then the spent invasion is already on disk, and Rex, as another
    // node's caller, deposits 500 into the Wolves' treasury.
    caller.later("R", [&] {
        invasions_on_disk = inv.game.draw().invasions_left[0];
        KelvaneState rex = inv.game.state(2, 2);
        MoveTreasury(rex, kUpdateDeposit, 500);
    });
    visit(caller, inv.game, 1, "");
    std::string seen = plain(caller.transcript());
    EXPECT_NE(seen.find("  Before you can steal into the house, however, you\r\n"
                        "  chance upon an enormous dragon - the doorguard!\r\n\r\n  Your Hitpoints: 1000\r\n\r\n"
                        "  Doorguard's Hitpoints: 40\r\n"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("  You hit Doorguard for 3 hit points!\r\n\r\n  You have defeated Doorguard!\r\n<MORE>"),
              std::string::npos);
    EXPECT_EQ(invasions_on_disk, 0);
    TeamRecord wolves = inv.wolves();
    EXPECT_EQ(wolves.guard_strength, 10);  // 30 - 10 x 2
    EXPECT_EQ(wolves.guard_endurance, 1);  // 40 - 10 x 5, raised to 1
    // 1000 + 500: the invasion's write of the Wolves' record keeps the deposit made meanwhile.
    EXPECT_EQ(wolves.treasury, 1500);
    // Thirteen of the doorguard's 25-point strikes landed before Ann's fourteenth felled him.
    EXPECT_EQ(inv.game.player(0).hit_points(), 1000 - 13 * 25);
    EXPECT_EQ(inv.game.lines("lognow.txt"), invasion_news("  `0Ann `2slaughtered the door guard!"));
}

TEST(KelvaneInvasion, KilledAtTheDoor) {
    // With one hit point Ann falls after a single attack key.
    Invaders inv({.name = "Ann", .experience = 5000, .strength = 2, .hit_points = 1}, 30, 40);
    kit::testing::ScriptedCaller caller(no_session());
    // 255, the same exit code the team house uses for a sleeper, ends the visit of a caller killed
    // at the door.
    EXPECT_EQ(visit(caller, inv.game, 1, "AI2\rA"), 255);
    EXPECT_NE(plain(caller.transcript())
                  .find("  You have been defeated by Doorguard!\r\n  You lost 500 experience!\r\n\r\n"
                        "  Player killed... Aborting invasion...\r\n\r\n  RETURNING TO THE MUNDANE WORLD...\r\n"),
              std::string::npos);
    host::PlayerRecord ann = inv.game.player(0);
    // She loses a tenth of her 5000.
    EXPECT_EQ(ann.experience(), 4500);
    EXPECT_EQ(ann.dead(), host::kDeadKilled);
    EXPECT_EQ(ann.online(), 0);
    // A failed invasion leaves the doorguard as strong as before.
    EXPECT_EQ(inv.wolves().guard_strength, 30);
    EXPECT_EQ(inv.wolves().guard_endurance, 40);
    EXPECT_EQ(inv.game.lines("lognow.txt"),
              (std::vector<std::string>{"`.  `5Ann`2 attempted to break into the `0Wolves`2's house!",
                                        "`.  `2However, `5Ann `2was killed by the doorguard.", host::kNewsSeparator,
                                        ""}));
}

TEST(KelvaneInvasion, StealingFromTheTreasury) {
    // The offer is a fifth of the treasury, rounded to the nearest whole number: 12 gives 2.4, so
    // 2; 13 gives 2.6, so 3; 4 gives 0.8, so nothing. In the last case 20e9 would offer 4e9, which
    // is shown capped at 2,000,000,000. Only the 1000 that brings the gold in hand to
    // 2,000,000,000 leaves the treasury.
    struct Case {
        double treasury;
        int16_t level;
        int32_t gold;
        int32_t draw;         // Random(level)
        const char* offered;  // nullptr: nothing to steal
        int32_t gold_after;
        double treasury_after;
    } cases[] = {
        {12, 6, 0, 5, "2", 2, 10},      // 2.4 rounds to 2
        {13, 6, 0, 5, "2", 3, 10},      // 2.6 rounds to 3
        {4, 6, 0, 5, nullptr, 0, 4},    // 0.8 is below 1
        {13, 5, 0, 4, "2", 0, 13},      // level 5 never succeeds
        {20e9, 13, 1999999000, 12, "2000000000", 2000000000, 20e9 - 1000},  // gold in hand stops at 2,000,000,000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treasury);
        // The doorguard is slipped past (Random(8) = 1).
        plat::ScriptedRandom random{1, c.draw};
        plat::ScopedRandom use(random);
        Invaders inv({.name = "Ann", .level = c.level, .gold = c.gold}, 30, 40, c.treasury);
        kit::testing::ScriptedCaller caller(no_session());
        // Y accepts the offer. With nothing offered there is no question, so only S is typed.
        caller.keys(c.offered ? "AI2\rSY" : "AI2\rS");
        // Both sides of the move are on disk at once.
        int32_t gold_on_disk = -1;
        double treasury_on_disk = -1;
        // Runs before the second S, after the more prompt that follows the theft. The gold and the
        // treasury are read from disk mid-visit, before the invasion ends.
        caller.later(" S ", [&] {
            gold_on_disk = inv.game.player(0).gold();
            treasury_on_disk = inv.wolves().treasury;
        });
        visit(caller, inv.game, 1, "");
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find("  Lucky you!  Escaped the doorguard!\r\n\r\n"), std::string::npos);
        if (c.offered) {
            EXPECT_NE(seen.find("  It appears that you can safely steal up to " + std::string(c.offered) + " gold!\r\n"
                                "  Try it? [Y]: Y\r\n\r\n"),
                      std::string::npos)
                << seen;
        } else {
            EXPECT_NE(seen.find("  It appears that they have no money to steal!\r\n<MORE>"), std::string::npos);
        }
        // The success line is checked only where gold actually changed, so the failed level 5 case
        // and the empty treasury skip it.
        if (c.gold_after != c.gold) {
            EXPECT_NE(seen.find("  You did it!\r\n\r\n  Your gold is now equal to "), std::string::npos);
        }
        EXPECT_NE(seen.find("\r\n  You probably shouldn't try to steal again!  You might get caught!\r\n<MORE>"),
                  std::string::npos);
        EXPECT_EQ(gold_on_disk, c.gold_after);
        EXPECT_EQ(treasury_on_disk, c.treasury_after);
        EXPECT_EQ(inv.game.player(0).gold(), c.gold_after);
        EXPECT_EQ(inv.wolves().treasury, c.treasury_after);
        // The second attempt ends the invasion without news.
        EXPECT_EQ(inv.game.dir.read("lognow.txt"), "");
    }
}

TEST(KelvaneInvasion, ASafeEmptiedWhileTheCallerLooksGivesNothing) {
    // The 1 slips past the doorguard, and 5 at level 6 would succeed, so only the emptied safe can
    // stop the theft.
    plat::ScriptedRandom random{1, 5};
    plat::ScopedRandom use(random);
    Invaders inv({.name = "Ann", .level = 6}, 30, 40, 100);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("AI2\rS");
    // A member of the Wolves takes everything out meanwhile.
    caller.later("Y", [&] {
        TeamRecord wolves = inv.wolves();
        wolves.treasury = 0;
        inv.game.teams({inv.game.teams()[0], wolves});
    });
    visit(caller, inv.game, 1, "");
    std::string seen = plain(caller.transcript());
    // After Y the theft reads the treasury again and finds nothing, so no gold moves.
    EXPECT_NE(seen.find("  Try it? [Y]: Y\r\n\r\n  It appears that they have no money to steal!\r\n<MORE>"),
              std::string::npos)
        << seen;
    EXPECT_EQ(count_of(seen, "You did it!"), 0u);
    EXPECT_EQ(inv.game.player(0).gold(), 0);
    EXPECT_EQ(inv.wolves().treasury, 0);
}

TEST(KelvaneInvasion, MurderingASleeper) {
    enum class End { murdered, caller_killed, caller_escaped };
    struct Case {
        End end;
        std::initializer_list<int32_t> draws;  // Random(d), Random(10), then Random(2) on a failure
    } cases[] = {
        {End::murdered, {0, 3}},
        {End::caller_killed, {0, 2, 0}},
        {End::caller_escaped, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        plat::ScriptedRandom random(c.draws);
        plat::ScopedRandom use(random);
        // Ann starts online, so the killed case can check that she is taken offline.
        Invaders inv({.name = "Ann", .level = 5, .experience = 1000, .hit_points = 30, .gems = 10, .online = 1});
        TeamRecord wolves = inv.wolves();
        // Both Rex and Sly sleep; the expected lines show that Sly is the one offered.
        wolves.asleep[2] = wolves.asleep[4] = 1;
        inv.game.teams({inv.game.teams()[0], wolves});
        // out.4 is Sly's sleep marker, "out." plus his record number, as the team house names it.
        // Only a murder deletes it.
        inv.game.dir.write("out.4", "");
        kit::testing::ScriptedCaller caller(no_session());
        // K picks the murder and Y answers "Kill him?". A space and R answer what follows.
        int code = visit(caller, inv.game, 1, "AI2\rKY R");
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find("  It appears that Sly is sleeping here.\r\n  Kill him? [Y]: Y\r\n\r\n"), std::string::npos)
            << seen;
        host::PlayerRecord ann = inv.game.player(0);
        host::PlayerRecord sly = inv.game.player(4);
        std::vector<std::string> mail = inv.game.lines("mail4.dat");
        // Every mail opens with an empty line, the headline, the separator and the invasion line.
        // Only the headline depends on the outcome.
        std::vector<std::string> head{"", "", kelvane::kMailSeparator, "`.  `0Ann`2 has invaded the `%Wolves `2house!"};
        ASSERT_GE(mail.size(), 4u);
        head[1] = c.end == End::murdered ? "`.  `%YOU HAVE BEEN MURDERED!" : "`.  `%YOU HAVE BEEN ATTACKED!";
        EXPECT_EQ(std::vector<std::string>(mail.begin(), mail.begin() + 4), head);
        switch (c.end) {
            case End::murdered:
                // Sly loses half his 5000 (2500) and Ann gains it: 1000 + 2500 = 3500. She also
                // takes his 7 gems: 10 + 7 = 17.
                EXPECT_NE(seen.find("  You make the blow quickly, and sharply.\r\n\r\n  You gain 2,500 experience!\r\n"
                                    "\r\n  You steal 7 gems!\r\n<MORE>"),
                          std::string::npos);
                EXPECT_EQ(std::vector<std::string>(mail.begin() + 4, mail.end()),
                          (std::vector<std::string>{"`.  `0Ann`2 has murdered you!",
                                                    "`.  `2You lose `$2,500 `2experience!", ""}));
                EXPECT_EQ(sly.dead(), host::kDeadKilled);
                EXPECT_EQ(sly.experience(), 2500);
                EXPECT_EQ(sly.gems(), 0);
                EXPECT_EQ(ann.experience(), 3500);
                EXPECT_EQ(ann.gems(), 17);
                EXPECT_FALSE(inv.game.dir.exists("out.4"));
                EXPECT_EQ(inv.wolves().asleep[4], 0);
                EXPECT_EQ(inv.wolves().asleep[2], 1);
                EXPECT_EQ(inv.game.lines("lognow.txt"), invasion_news("  `0Ann `2slaughtered the door guard!"));
                break;
            case End::caller_killed:
                EXPECT_EQ(code, 255);
                EXPECT_NE(seen.find("  Sly hurls the dagger into your chest!"), std::string::npos);
                EXPECT_EQ(mail[4], "`.  `0Ann`2 tried to murdered you, but you were faster!");
                EXPECT_EQ(ann.dead(), host::kDeadKilled);
                EXPECT_EQ(ann.online(), 0);
                break;
            case End::caller_escaped:
                EXPECT_NE(seen.find("  You summon your remaining power, and dash out of the house!\r\n"),
                          std::string::npos);
                EXPECT_EQ(mail[4], "`.  `0Ann`2 tried to murdered you, but failed!");
                EXPECT_EQ(ann.hit_points(), 1);
                EXPECT_EQ(ann.dead(), 0);
                break;
        }
        if (c.end != End::murdered) {
            // On a failure the mail is the head, one line and a trailing empty line. Sly lives,
            // his marker stays, and no news is written.
            EXPECT_EQ(mail.size(), 6u);
            EXPECT_EQ(sly.dead(), 0);
            EXPECT_TRUE(inv.game.dir.exists("out.4"));
            EXPECT_EQ(inv.game.dir.read("lognow.txt"), "");
        }
    }
}

TEST(KelvaneInvasion, ASleeperWhoIsUpAndAboutCannotBeMurdered) {
    enum class Up { sly, both, sly_at_the_blow };
    for (Up up : {Up::sly, Up::both, Up::sly_at_the_blow}) {
        SCOPED_TRACE(static_cast<int>(up));
        plat::ScriptedRandom random{0, 3};  // the murder would succeed
        plat::ScopedRandom use(random);
        Invaders inv({.name = "Ann", .level = 5, .experience = 1000, .hit_points = 30});
        // Sly and Rex slept in the Wolves' house; Sly (and Rex) are back in
        // the game since.
        std::vector<PlayerSpec> players{{.name = "Ann", .level = 5, .experience = 1000, .hit_points = 30},
                                        {.name = "Mo"},
                                        {.name = "Rex", .level = 3, .online = uint8_t(up == Up::both)},
                                        {.name = "Ida"},
                                        {.name = "Sly", .level = 4, .experience = 5000, .gems = 7,
                                         .online = uint8_t(up != Up::sly_at_the_blow)}};
        inv.game.players(players);
        TeamRecord wolves = inv.wolves();
        wolves.asleep[2] = wolves.asleep[4] = 1;
        inv.game.teams({inv.game.teams()[0], wolves});
        kit::testing::ScriptedCaller caller(no_session());
        caller.keys("AI2\rK");
        // Runs before Y. In the last case Sly comes online after he was offered and before the
        // blow.
        caller.later("Y R", [&] {
            if (up != Up::sly_at_the_blow) return;
            players[4].online = 1;
            inv.game.players(players);
        });
        visit(caller, inv.game, 1, "");
        std::string seen = plain(caller.transcript());
        switch (up) {
            case Up::sly:
                // With Sly up, Rex is the sleeper offered, and the draws above murder him.
                EXPECT_NE(seen.find("  It appears that Rex is sleeping here."), std::string::npos) << seen;
                EXPECT_EQ(inv.game.player(2).dead(), host::kDeadKilled);
                break;
            case Up::both:
                EXPECT_NE(seen.find("  There don't appear to be any people staying in here!\r\n<MORE>"),
                          std::string::npos)
                    << seen;
                EXPECT_EQ(inv.game.player(2).dead(), 0);
                // Rex is online too, so his asleep flag is cleared as well.
                EXPECT_EQ(inv.wolves().asleep[2], 0);
                break;
            case Up::sly_at_the_blow:
                // The murder checks again at the blow and finds Sly up, so no blow is struck and
                // no experience changes.
                EXPECT_NE(seen.find("  Kill him? [Y]: Y\r\n\r\n  There don't appear to be any people staying in "
                                    "here!\r\n<MORE>"),
                          std::string::npos)
                    << seen;
                EXPECT_EQ(count_of(seen, "You make the blow"), 0u);
                EXPECT_EQ(inv.game.player(0).experience(), 1000);
                break;
        }
        EXPECT_EQ(inv.game.player(4).dead(), 0);
        EXPECT_EQ(inv.game.player(4).experience(), 5000);
        // In all three cases Sly's asleep flag is cleared, he is never hurt, and no mail is
        // written to him.
        EXPECT_EQ(inv.wolves().asleep[4], 0);
        EXPECT_FALSE(inv.game.dir.exists("mail4.dat"));
    }
}

TEST(KelvaneInvasion, TheCatapultSceneWaitsOnTheClockAndLeavesTypedKeysForTheMenu) {
    Game game;
    game.players({{"Ann"}});
    game.info(1, 0);
    kit::testing::ScriptedCaller::Options stays = no_session();
    stays.hang_up_when_done = false;  // between the keys of the timetable
    kit::testing::ScriptedCaller caller(stays);
    kit::testing::TimetableClock clock(caller);
    // "Q" typed halfway through the scene quits at the menu that follows.
    clock.at(5000, "Q");
    // visit returns 0. The Q that arrives at 5000 ms, during the scene, is left for the team
    // options menu, which quits.
    EXPECT_EQ(visit(caller, game, 1, "D", [&] { clock.install(); }), 0);
    // 34 steps of the walk at 250 ms, five throws at 200 ms, the landing 300 ms.
    EXPECT_EQ(clock.elapsed_ms(), 34 * 250 + 5 * 200 + 300);
    std::string sent = caller.transcript();
    // ESC [5;36f is the ANSI cursor move to row 5, column 36. The plain text right after it starts
    // with "Catapult".
    EXPECT_NE(sent.find("\x1b[5;36f"), std::string::npos);
    EXPECT_EQ(plain(sent.substr(sent.find("\x1b[5;36f"))).substr(0, 8), "Catapult");
    EXPECT_NE(sent.find("Your Enemy"), std::string::npos);
    // Team Options shows twice: once before D starts the scene, and once after it, where Q quits.
    EXPECT_EQ(count_of(plain(sent), "Team Options"), 2u);
}
