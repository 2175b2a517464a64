// Team battles: the strike rule, how the two sides are paired round by
// round, the experience and mails of each duel, the news, and a fallen
// caller ending the visit.
#include <gtest/gtest.h>

#include "host/mail.hpp"
#include "host/news.hpp"
#include "platform/random.hpp"
#include "team/duel.hpp"
#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;
using kit::testing::count_of;

namespace {

// Fighters who win any duel at their first strike, and fighters who fall
// to it.
PlayerSpec strong(std::string name, int32_t experience = 1000) {
    // Strength 100 strikes 81 when every draw is 0 (100 - 20 + 1, the form the StrikeRule cases
    // fit). That is far past a weak fighter's single hit point.
    return {.name = std::move(name), .experience = experience, .strength = 100, .hit_max = 50};
}
// Strength 1 gives S div 5 = 0, so the strike is a fixed 2 (1 - 0 + 1) unless doubled. One hit
// point falls to any strike, since the least strike is 1.
PlayerSpec weak(std::string name, int32_t experience = 1000) {
    return {.name = std::move(name), .experience = experience, .strength = 1, .hit_max = 1};
}

// From the team options menu: the attack, the team's number, yes, and
// spaces for every more prompt (the caller's attack key among them).
int battle(kit::testing::ScriptedCaller& caller, const Game& game, int team_number) {
    // Returns the exit code of visit. In the fallen-caller test it is 0 even though the caller is
    // killed.
    return visit(caller, game, 1, "AAA" + std::to_string(team_number) + "\rY" + std::string(40, ' '));
}

// "own-enemy" for every line-up shown, in order.
std::vector<std::string> matchups(const std::string& seen) {
    std::vector<std::string> pairs;
    const std::string mark = " lines up with ";
    // Walks every occurrence of the mark in the transcript. The own fighter's name lies before it,
    // and the enemy's name lies after it, up to the three dots.
    for (size_t at = seen.find(mark); at != std::string::npos; at = seen.find(mark, at + 1)) {
        // A line-up may follow the more prompt of the round before.
        size_t from = std::max(seen.rfind("\r\n  ", at) + 4, seen.rfind("<MORE>  ", at) + 8);
        size_t to = seen.find("...", at);
        // Joins the two names with a dash, for example "Ann-E1", the form the cases' pairs use.
        pairs.push_back(seen.substr(from, at - from) + "-" + seen.substr(at + mark.size(), to - at - mark.size()));
    }
    return pairs;
}

// Builds the expected lognow.txt lines. Each news line gets the "`." prefix, and one separator
// closes the entry.
std::vector<std::string> news_of(const std::vector<std::string>& lines) {
    std::vector<std::string> news;
    for (const std::string& l : lines) news.push_back("`." + l);
    news.push_back(host::kNewsSeparator);
    return news;
}

}  // namespace

// Each case scripts exactly the draws DrawStrike takes. The cases fit damage = S - S div 5 + 1 +
// Random(2 x (S div 5)), doubled by a POWER MOVE. For example, strength 10 gives 10 - 2 + 1 = 9
// with a draw of 0, and 12 with a draw of 3. A Random(20) of 6 brings the POWER MOVE, while 0 does
// not.
TEST(KelvaneBattle, StrikeRule) {
    struct Case {
        int32_t strength;
        std::initializer_list<int32_t> draws;  // Random(20), then Random(2 * (S div 5))
        Strike expected;
    } cases[] = {
        {4, {0}, {5, false}},        // S div 5 = 0: always 5
        {4, {6}, {10, true}},        // a POWER MOVE doubles it
        {10, {0, 0}, {9, false}},    // 9 .. 12
        {10, {0, 3}, {12, false}},
        {10, {6, 0}, {18, true}},    // 18 .. 24
        {10, {6, 3}, {24, true}},
        {-7, {0}, {1, false}},       // a damaged record still hurts: every duel ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        plat::ScriptedRandom random(c.draws);
        plat::ScopedRandom use(random);
        Strike s = DrawStrike(c.strength);
        EXPECT_EQ(s.damage, c.expected.damage);
        EXPECT_EQ(s.power_move, c.expected.power_move);
        // No scripted draw may be left over. A strength whose S div 5 is 0 or below, as with 4 and
        // -7, uses only the Random(20) draw; larger strengths use two.
        EXPECT_EQ(random.remaining(), 0u);
    }
}

// Own members meet the enemy's members in order. When the enemy outnumbers them, the winners fight
// again in the same order, and a side with nobody left ends the battle. In the third case Ann
// cannot fight, so Bo alone meets E1 and falls, and E2 never fights.
TEST(KelvaneBattle, PairingRoundByRound) {
    struct Case {
        const char* what;
        std::vector<PlayerSpec> players;  // the caller is record 0 unless said
        int caller;
        std::vector<int> own;
        std::vector<int> enemy;
        std::vector<std::string> pairs;
        std::vector<int> dead;
    } cases[] = {
        {"four against two: two duels, the unpaired own members idle",
         {strong("Ann"), strong("Bo"), strong("Cy"), strong("Di"), weak("E1"), weak("E2")}, 0,
         {0, 1, 2, 3}, {4, 5}, {"Ann-E1", "Bo-E2"}, {4, 5}},
        {"two against four: a second round for the winners",
         {strong("Ann"), strong("Bo"), weak("E1"), weak("E2"), weak("E3"), weak("E4")}, 0,
         {0, 1}, {2, 3, 4, 5}, {"Ann-E1", "Bo-E2", "Ann-E3", "Bo-E4"}, {2, 3, 4, 5}},
        {"a caller who cannot fight and a beaten side end the battle",
         {{.name = "Ann", .dead = 1}, weak("Bo"), strong("E1"), strong("E2")}, 0,
         {0, 1}, {2, 3}, {"Bo-E1"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.players(c.players);
        TeamRecord own = make_team("Crew", {}, c.caller);
        for (int m : c.own) own.members[static_cast<size_t>(m)] = 1;
        TeamRecord enemy = make_team("Wolves", {});
        for (int m : c.enemy) enemy.members[static_cast<size_t>(m)] = 1;
        // The order given here numbers the teams: the Crew is 1 and the Wolves, attacked below as
        // team 2, are 2.
        game.teams({own, enemy});
        game.info(1, c.caller);
        kit::testing::ScriptedCaller caller(no_session());
        battle(caller, game, 2);
        EXPECT_EQ(matchups(plain(caller.transcript())), c.pairs);
        // Only records killed in this battle are listed. Ann's preset dead value of 1 in the third
        // case is not kDeadKilled, so she stays out.
        std::vector<int> dead;
        for (size_t i = 0; i < c.players.size(); ++i)
            if (game.player(static_cast<int>(i)).dead() == host::kDeadKilled) dead.push_back(static_cast<int>(i));
        EXPECT_EQ(dead, c.dead);
    }
}

TEST(KelvaneBattle, SlotsZeroAnd149OnlineAndDeadMembers) {
    std::vector<PlayerSpec> players;
    // Fills every slot so that records 0 and 149 both exist. Everyone is weak unless replaced
    // below.
    for (int i = 0; i < kPlayerSlots; ++i) players.push_back(weak("P" + std::to_string(i)));
    players[5] = strong("Ann");
    players[5].online = 1;  // the caller is in the game, and fights
    players[0] = strong("Zero");
    players[7].dead = 5;
    players[8].online = 1;
    players[9].online = 1;  // the enemy's online and dead members
    players[10].dead = 1;
    Game game;
    game.players(players);
    // Own fighters are Ann (5, the caller) and Zero (0); 7 is dead and 8 is online, so neither
    // fights. Enemy fighters are 30 and 149; 9 is online and 10 is dead. The expected pairs show
    // that the caller lines up first, ahead of record 0.
    game.teams({make_team("Crew", {0, 5, 7, 8}, 5), make_team("Wolves", {9, 10, 30, 149})});
    game.info(1, 5);
    kit::testing::ScriptedCaller caller(no_session());
    battle(caller, game, 2);
    EXPECT_EQ(matchups(plain(caller.transcript())), (std::vector<std::string>{"Ann-P30", "Zero-P149"}));
    EXPECT_EQ(game.player(149).dead(), host::kDeadKilled);
    EXPECT_EQ(game.player(9).dead(), 0);
}

TEST(KelvaneBattle, ExperienceMailsAndNewsOfAWonDuel) {
    plat::ScriptedRandom no_luck;  // every draw 0: no POWER MOVE, least damage
    plat::ScopedRandom use(no_luck);
    struct Case {
        int32_t caller_experience;
        int32_t caller_after;
    } cases[] = {
        {0, 600000},                          // gain = 500,000 + 100,000
        {1999500000, 1999500000},             // would pass 2,000,000,000: shown and mailed, not added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller_experience);
        Game game;
        // Rex's 1,000,000 sets both sides of the exchange. He loses a tenth (100,000), and Ann
        // gains half of his experience (500,000) plus that loss. The fallen-caller test fits the
        // same rule.
        game.players({strong("Ann", c.caller_experience), weak("Rex", 1000000)});
        game.teams({make_team("Crew", {0}), make_team("Wolves", {1})});
        // An empty news file is laid down first, so that afterwards the whole file can be compared
        // with news_of.
        game.dir.write("lognow.txt", "");
        game.info(1, 0);
        kit::testing::ScriptedCaller caller(no_session());
        caller.keys("AAA2\r");
        // While the caller confirms, another node gives Rex gold: the duel
        // keeps it.
        caller.later("Y" + std::string(10, ' '), [&] {
            // Rewrites record 1 in player.dat by hand. It starts kPlayerRecordSize bytes in, right
            // after record 0.
            std::string bytes = game.dir.read("player.dat");
            host::PlayerRecord rex = game.player(1);
            rex.set_gold(777);
            std::copy(rex.bytes.begin(), rex.bytes.end(), bytes.begin() + host::kPlayerRecordSize);
            game.dir.write("player.dat", bytes);
        });
        // The keys are already queued on the caller, so visit is given none of its own.
        visit(caller, game, 1, "");
        std::string seen = plain(caller.transcript());
        // 81 is Ann's strength-100 strike with every draw 0. Rex's one hit point falls to it at
        // once.
        EXPECT_NE(seen.find("  You look over, and square off against Rex\r\n<MORE>  Your Hitpoints: 50\r\n\r\n"
                            "  Rex's Hitpoints: 1\r\n\r\n  [A]ttack\r\n  [R]un\r\n\r\n  Your Choice, Ann? [A]  \r\n\r\n"
                            "  You hit Rex for 81 hit points!\r\n\r\n  You have defeated Rex!\r\n\r\n"
                            "  You receive 600,000 experience!\r\n\r\n<MORE>"),
                  std::string::npos)
            << seen;
        EXPECT_EQ(game.player(0).experience(), c.caller_after);
        host::PlayerRecord rex = game.player(1);
        EXPECT_EQ(rex.experience(), 900000);
        EXPECT_EQ(rex.dead(), host::kDeadKilled);
        // The 777 gold given meanwhile survives, so the duel's write of Rex's record keeps what
        // another node put there.
        EXPECT_EQ(rex.gold(), 777);
        EXPECT_EQ(game.lines("mail0.dat"),
                  (std::vector<std::string>{"`.", "`.  `%TEAM ATTACK RESULTS!", kelvane::kMailSeparator,
                                            "`.  `2You have killed `0Rex `2(`0Wolves`2)!",
                                            "`.  `2You receive `$600,000 `2experience!", ""}));
        EXPECT_EQ(game.lines("mail1.dat"),
                  (std::vector<std::string>{"`.", "`.  `%TEAM ATTACK RESULTS!", kelvane::kMailSeparator,
                                            "`.  `2You have been killed by `0Ann `2(`0Crew`2)!",
                                            "`.  `2You lose `$100,000 `2experience!", ""}));
        EXPECT_EQ(game.lines("lognow.txt"), news_of({"  `%Crew `2has initiated a team fight against `0Wolves`2!",
                                                     "  `5Ann `2(`0Crew`2) has killed `5Rex`2!"}));
    }
}

TEST(KelvaneBattle, AFallenCallerEndsTheBattleAfterTheNews) {
    Game game;
    // A weak caller meets Rex first and falls to his first strike. Ann loses a tenth of her 5000
    // (500), and Rex gains half of it (2500) plus that loss.
    std::vector<PlayerSpec> players{weak("Ann", 5000), strong("Bo"), strong("Rex", 100), weak("E2")};
    players[0].online = 1;
    game.players(players);
    game.teams({make_team("Crew", {0, 1}), make_team("Wolves", {2, 3})});
    game.dir.write("lognow.txt", "");
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    // A death at an invasion returns 255, but this battle still ends the visit with 0 after the
    // caller falls.
    EXPECT_EQ(battle(caller, game, 2), 0);
    std::string seen = plain(caller.transcript());
    EXPECT_NE(seen.find("  You have been defeated by Rex!\r\n\r\n  You lost 500 experience!\r\n\r\n\r\n"
                        "  Abort!  Iniatator is dead!\r\n<MORE>\r\n    RETURNING TO THE MUNDANE WORLD...\r\n"),
              std::string::npos)
        << seen;
    // The fight stops at Ann's death, so Bo's line-up never comes.
    EXPECT_EQ(count_of(seen, "squares off"), 0u);
    host::PlayerRecord ann = game.player(0);
    EXPECT_EQ(ann.dead(), host::kDeadKilled);
    EXPECT_EQ(ann.online(), 0);
    EXPECT_EQ(ann.experience(), 4500);
    // Rex's 100 grows by half of Ann's 5000 (2500) plus the 500 she lost.
    EXPECT_EQ(game.player(2).experience(), 100 + 2500 + 500);
    EXPECT_EQ(game.player(3).dead(), 0);
    EXPECT_EQ(game.lines("lognow.txt"), news_of({"  `%Crew `2has initiated a team fight against `0Wolves`2!",
                                                 "  `5Rex `2(`0Wolves`2) has killed `5Ann`2!"}));
    EXPECT_EQ(game.lines("mail0.dat")[4], "`.  `2You lose `$500 `2experience!");
    // Index 4 is the fifth mail line: the experience line, after the head and the kill line, as in
    // the won-duel test.
    EXPECT_EQ(game.lines("mail2.dat")[4], "`.  `2You receive `$3,000 `2experience!");
}

TEST(KelvaneBattle, TheTeamQuestionRefusesOwnHiddenAndUnknownTeams) {
    Game game;
    std::vector<PlayerSpec> players{strong("Ann"), weak("Hid"), weak("Rex")};
    players[1].online = 1;
    game.players(players);
    game.teams({make_team("Crew", {0}), make_team("Hiders", {1}), make_team("Wolves", {2})});
    game.dir.write("lognow.txt", "");
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    // The list stops at a key typed ahead: the rest comes after it.
    caller.keys("AAA?\r");
    // These keys answer the prompts after the list: 1 is the caller's own team, 2 has all members
    // online, 9 and x name no team, 3 is declined with N, and q quits. Together with the first "?"
    // that makes seven prompts. The spaces after 1 and 2 answer what follows those two refusals.
    caller.later("1\r " "2\r " "9\r" "x\r" "3\rN" "q\r");
    visit(caller, game, 1, "");
    std::string seen = plain(caller.transcript());
    EXPECT_EQ(count_of(seen, "Which team (Q to Quit, ? to List)? "), 7u);
    // Hiders are listed even though all their members are online. Only the caller's own team is
    // left out.
    EXPECT_NE(seen.find("\r\n    2 Hiders\r\n    3 Wolves\r\n"), std::string::npos) << seen;
    EXPECT_EQ(count_of(seen, "  1 Crew"), 0u);
    EXPECT_NE(seen.find("  You can't attack yourself!"), std::string::npos);
    EXPECT_NE(seen.find("  Everyone on that team is dead or hiding (online now)!"), std::string::npos);
    EXPECT_NE(seen.find("Are you sure you want to attack Wolves? [N]: N"), std::string::npos);
    // Declining writes no news, and Rex stays alive.
    EXPECT_EQ(game.dir.read("lognow.txt"), "");
    EXPECT_EQ(game.player(2).dead(), 0);
}
