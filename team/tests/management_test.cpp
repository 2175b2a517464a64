// The team management screens in whole visits: founding, joining, leaving,
// kicking, the team-mate list, the team list and ranking, the password; and
// what other nodes see of each change while they are in the module.
#include <gtest/gtest.h>

#include "host/mail.hpp"
#include "kit/door_output.hpp"
#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;
using kit::testing::count_of;

namespace {

// Builds specs named "P0", "P1" and so on, all other fields at their defaults; record i is named
// "P" + i, so the team-mate listing's entry 130 (record 129) reads "P129".
std::vector<PlayerSpec> numbered_players(int count) {
    std::vector<PlayerSpec> specs;
    for (int i = 0; i < count; ++i) specs.push_back({"P" + std::to_string(i)});
    return specs;
}

// Each search starts just past the end of the previous match, so the parts must appear in the
// given order without overlapping. It returns false at the first part not found, and true for an
// empty list.
bool seen_in_order(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
    }
    return true;
}

}  // namespace

// The two cases sit on either side of the price: 50,000 gold founds a team and 49,999 does not.
// The founder is Ann, record 1, while record 0 already leads "Crew".
TEST(KelvaneManagement, FoundingCostsFiftyThousandAndAppendsTheTeam) {
    struct Case {
        int32_t gold;
        bool founded;
    } cases[] = {{50000, true}, {49999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Game game;
        game.players({{"Old"}, {"Ann", 3, c.gold}});
        game.teams({make_team("Crew", {0})});
        game.info(1, 1);
        kit::testing::ScriptedCaller caller(no_session());
        // A name that differs from "Crew" only in letter case; then a name
        // and a password with control bytes in them.
        visit(caller, game, 1,
              c.founded ? std::string("MCY") + "CREW\r" + "\x1b[2JWolves\r" + "Sword\x01" "fish\r" + "Y" + "QQ"
                        : "MCY QQ");
        // The keys split "\x01" from "fish" because C++ would otherwise read "\x01f" as a single
        // hex escape. So the password typed is "Sword", a control byte, then "fish".
        std::string seen = plain(caller.transcript());
        // Both cases expect the cost prompt answered "Y". This means the gold check comes after
        // the caller accepts the price, not before the prompt.
        EXPECT_NE(seen.find("Costs to start a team are 50,000 gold, for the house. [N]: Y\r\n"), std::string::npos);
        std::vector<TeamRecord> teams = game.teams();
        if (!c.founded) {
            EXPECT_NE(seen.find("You don't have enough gold!"), std::string::npos);
            EXPECT_EQ(teams.size(), 1u);
            // A refused founding leaves the gold on disk untouched, and the file still holds only
            // "Crew".
            EXPECT_EQ(game.player(1).gold(), c.gold);
            continue;
        }
        // "CREW" is refused even though it differs from "Crew" only in case. The second name loses
        // its ESC byte, leaving "[2JWolves". The password loses its control byte and is cut to
        // eight characters, giving "Swordfis". The confirmation screen echoes both values as they
        // are stored.
        EXPECT_TRUE(seen_in_order(seen, {"  CREW is already the name of an existing team!\r\n\r\n",
                                         "  [2JWolves\r\n  Swordfis\r\n\r\n\r\n  Is this correct? [N]: Y"}))
            << seen;
        ASSERT_EQ(teams.size(), 2u);
        EXPECT_EQ(teams[1].name, "[2JWolves");
        EXPECT_EQ(teams[1].password, "Swordfis");
        // The founder is the leader and the only member, and the treasury starts at 0. Her gold
        // drops from 50,000 to 0.
        EXPECT_EQ(teams[1].leader, 1);
        EXPECT_EQ(teams[1].member_count(), 1);
        EXPECT_TRUE(teams[1].is_member(1));
        EXPECT_EQ(teams[1].treasury, 0);
        EXPECT_EQ(game.player(1).gold(), 0);
    }
}

// The file is filled with kMaxTeams teams. The caller has 90,000 gold, enough to pay, so only the
// lack of room can stop her.
TEST(KelvaneManagement, NoTeamIsFoundedBeyondTheTablesOf149) {
    Game game;
    game.players({{"Ann", 3, 90000}, {"Bob"}});
    std::vector<TeamRecord> full;
    for (int i = 0; i < kMaxTeams; ++i) full.push_back(make_team("T" + std::to_string(i), {1}));
    game.teams(full);
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    visit(caller, game, 1, "MC QQ");
    EXPECT_NE(plain(caller.transcript()).find("There is no room for another team!"), std::string::npos);
    EXPECT_EQ(game.teams().size(), static_cast<size_t>(kMaxTeams));
    // The gold is unchanged, so the room check happens before any charge.
    EXPECT_EQ(game.player(0).gold(), 90000);
}

// Ann starts with 120,000 gold. Her first name, "Wolves", is checked again after she confirms it.
// By then the file holds "WOLVES", and the comparison ignores case. She then founds "Pack"
// instead, and she is charged only once: 120,000 - 50,000 = 70,000.
TEST(KelvaneManagement, ANameFoundedMeanwhileOnAnotherNodeIsRefusedAndNothingOverwritten) {
    Game game;
    game.players({{"Old"}, {"Ann", 3, 120000}, {"Bob"}});
    game.teams({make_team("Crew", {0})});
    game.info(1, 1);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("MCY" "Wolves\r" "pw\r");
    // While Ann looks at her answers, Bob founds "WOLVES" on node 2.
    caller.later("Y" "Pack\r" "pw\r" "Y", [&] {
        std::vector<TeamRecord> teams = game.teams();
        teams.push_back(make_team("WOLVES", {2}));
        game.teams(teams);
    });
    // The founding gold is written when the team is, before the visit ends.
    int32_t gold_on_disk = 0;
    // This snapshot is taken before the final "QQ", so 70,000 on disk shows the gold was written
    // together with the team, not at exit.
    caller.later("QQ", [&] { gold_on_disk = game.player(1).gold(); });
    visit(caller, game, 1, "");
    EXPECT_EQ(gold_on_disk, 70000);
    EXPECT_NE(plain(caller.transcript()).find("Is this correct? [N]: Y\r\n\r\n  Wolves is already the name"),
              std::string::npos);
    std::vector<TeamRecord> teams = game.teams();
    // "WOLVES" stays at index 1 and "Pack" is appended at index 2. The other node's team was not
    // overwritten by Ann's earlier copy of the file.
    ASSERT_EQ(teams.size(), 3u);
    EXPECT_EQ(teams[1].name, "WOLVES");
    EXPECT_TRUE(teams[1].is_member(2));
    EXPECT_EQ(teams[2].name, "Pack");
    EXPECT_TRUE(teams[2].is_member(1));
    EXPECT_EQ(game.player(1).gold(), 70000);
}

// Team i (1 to 7) has record i as its only member, and Team7's password is "Secret". Record 0
// joins. The list is drawn once at the start and again after each of "0", "8", "x" and "?", which
// makes five "Teams Available" headers.
TEST(KelvaneManagement, JoinListNumbersTeamsAndTheJoinFindsTheTeamAgainInTheFile) {
    Game game;
    std::vector<TeamRecord> seven;
    for (int i = 1; i <= 7; ++i) seven.push_back(make_team("Team" + std::to_string(i), {i}));
    seven[6].password = "Secret";
    game.players(numbered_players(9));
    game.teams(seven);
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    // 0, a number above the list, text and "?" redraw it; then team 7, with
    // its password in other letter case.
    caller.keys("MJ0\r8\rx\r?\r7\r");
    // Meanwhile on other nodes team 1 ceases to exist (team 7 is number 6
    // now) and a member of team 7 deposits 300.
    caller.later("sECRET\r YR J QQ", [&] {
        // The mate's node state is built from the file while it still has seven teams. The erase
        // and the deposit then change the file behind the joining caller's back.
        KelvaneState mate = game.state(2, 7);
        std::vector<TeamRecord> teams = game.teams();
        teams.erase(teams.begin());
        game.teams(teams);
        MoveTreasury(mate, kUpdateDeposit, 300);
    });
    visit(caller, game, 1, "");
    std::string sent = caller.transcript();
    std::string seen = plain(sent);
    EXPECT_EQ(count_of(seen, "Teams Available"), 5u);
    // The raw transcript is checked here, so the colours count too: the list number is drawn in
    // colour 13 and the name in colour 10.
    EXPECT_NE(sent.find("  " + kit::fg_sequence(13) + "  7 " + kit::fg_sequence(10) + "Team7\r\n"),
              std::string::npos);
    EXPECT_NE(seen.find("Please enter the password for Team7: sECRET\r\n\r\n"
                        "  Congratulations!  You're now a member of Team7!"),
              std::string::npos);
    // The deposit shows once: the joined record holds it already.
    EXPECT_NE(seen.find("Gold In Safe: 300\r\n"), std::string::npos);
    // A second join attempt after joining is refused.
    EXPECT_NE(seen.find("You're already _on_ a team!"), std::string::npos);
    std::vector<TeamRecord> teams = game.teams();
    // Team7 is found at its new index 5 after the erase. It keeps the mate (record 7), gains
    // record 0, and holds the deposit exactly once (300, not 600 or 0).
    ASSERT_EQ(teams.size(), 6u);
    EXPECT_EQ(teams[5].name, "Team7");
    EXPECT_TRUE(teams[5].is_member(0));
    EXPECT_TRUE(teams[5].is_member(7));
    EXPECT_EQ(teams[5].treasury, 300);

    // A wrong password, and an empty line at the list, join nothing.
    Game other;
    other.players(numbered_players(3));
    other.teams({make_team("Crew", {1})});
    other.info(1, 0);
    kit::testing::ScriptedCaller again(no_session());
    visit(again, other, 1, "MJ1\rnope\r MJ\rQQ");
    EXPECT_NE(plain(again.transcript()).find("Sorry - Wrong Password!"), std::string::npos);
    EXPECT_FALSE(other.teams()[0].is_member(0));
}

// Deleting a team depends on the file at the moment of leaving. The team goes only if nobody else
// is a member then. When the last team goes, prog/teamfile.dat itself is removed rather than left
// empty.
TEST(KelvaneManagement, TheLastMemberToLeaveDeletesTheTeamAsTheFileHasIt) {
    struct Case {
        const char* what;
        std::vector<TeamRecord> teams;
        bool mate_joins_meanwhile;
        std::vector<std::string> names_after;
        bool ceased;
    } cases[] = {
        {"the only team", {make_team("Crew", {0})}, false, {}, true},
        {"one of two", {make_team("Crew", {0}), make_team("Other", {1})}, false, {"Other"}, true},
        {"a mate stays", {make_team("Crew", {0, 1})}, false, {"Crew"}, false},
        {"a mate joined on another node", {make_team("Crew", {0})}, true, {"Crew"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.players({{"Ann"}, {"Bob"}, {"Cid"}});
        game.teams(c.teams);
        game.info(1, 0);
        kit::testing::ScriptedCaller caller(no_session());
        caller.keys("ME");
        // The join on another node happens after the leave screen is shown and before Ann answers
        // "Y". The team survives only if the membership is read again from the file when she
        // confirms.
        caller.later("Y QQ", [&] {
            if (!c.mate_joins_meanwhile) return;
            std::vector<TeamRecord> teams = game.teams();
            // Cid (record 2) becomes a member of the first team in the file.
            teams[0].members[2] = 1;
            game.teams(teams);
        });
        visit(caller, game, 1, "");
        std::string seen = plain(caller.transcript());
        EXPECT_NE(seen.find("  You are no longer a member of Crew\r\n"), std::string::npos);
        EXPECT_EQ(seen.find("  Crew has ceased to exist!") != std::string::npos, c.ceased) << seen;
        EXPECT_EQ(game.dir.exists("prog/teamfile.dat"), !c.names_after.empty());
        std::vector<std::string> names;
        for (const TeamRecord& t : game.teams()) {
            names.push_back(t.name);
            EXPECT_FALSE(t.is_member(0));
            if (t.name == "Crew") {
                // The leader field keeps record 0 after that record leaves the team.
                EXPECT_EQ(t.leader, 0);  // a leader who leaves stays named
            }
        }
        EXPECT_EQ(names, c.names_after);
    }
}

// Ann (record 0) is on no team, and Bob's "Crew" must stay intact.
TEST(KelvaneManagement, ACallerOnNoTeamCannotLeaveOrDeleteAnyTeam) {
    Game game;
    game.players({{"Ann"}, {"Bob"}});
    game.teams({make_team("Crew", {1})});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    visit(caller, game, 1, "ME QQ");
    EXPECT_NE(plain(caller.transcript()).find("You're not _on_ a team!"), std::string::npos);
    ASSERT_EQ(game.teams().size(), 1u);
    EXPECT_TRUE(game.teams()[0].is_member(1));
}

// Lead (record 0) leads all three. The listing numbers members from 1, so entry 2 is Mia (record
// 1) and entry 4 is out of range. Kicking himself (entry 1) is refused. After that, the blank
// answers a <MORE> and "K" starts the kick again.
TEST(KelvaneManagement, KickReachesTheFileAtOnceAndMailsTheMember) {
    Game game;
    game.players({{"Lead"}, {"Mia"}, {"Nat"}});
    game.teams({make_team("Crew", {0, 1, 2}, 0)});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("MK");
    // Out of range, then himself; then Mia (2), refused once, then kicked.
    caller.later("4\r");
    caller.later("1\r ");
    caller.later("K");
    caller.later("2\rN");
    caller.later("2\rY");
    std::vector<TeamRecord> right_after;
    // The snapshot comes before the leader quits the module, so the kick must already be in the
    // file.
    caller.later("Q\rQQ", [&] { right_after = game.teams(); });
    visit(caller, game, 1, "");
    std::string seen = plain(caller.transcript());
    EXPECT_TRUE(seen_in_order(seen, {"4\r\n\r\n  Number out of range.", "Crew Player Listing",
                                     "You can't \"kill off\" yourself!  Just quit the team!",
                                     "Are you sure you wish to kick this player off Crew? N",
                                     "Are you sure you wish to kick this player off Crew? Y"}))
        << seen;
    ASSERT_EQ(right_after.size(), 1u);
    EXPECT_FALSE(right_after[0].is_member(1));
    EXPECT_TRUE(right_after[0].is_member(2));
    EXPECT_FALSE(game.teams()[0].is_member(1));
    // Mia had no mail file: it holds exactly the notification.
    EXPECT_EQ(game.dir.read("mail1.dat"),
              crlf({"`.", "`.  `2Team Notification From `0Lead`2!", kelvane::kMailSeparator,
                    "`.  `2Sorry, `0Mia `2but you just don't cut it for `0Crew`2.",
                    "`.  `2Don't try to contact us -- we've changed the locks.", "`."}));
    // Nat (record 2), who stayed on the team, gets no mail.
    EXPECT_FALSE(game.dir.exists("mail2.dat"));
}

// Mia's node keeps its own copy of the team. In one order she saves while the leader is still in
// the module; in the other she saves only after his visit has ended. Either way the kick must
// hold, and her own change survives only if she saves first.
TEST(KelvaneManagement, AKickHoldsWhenTheKickedMemberIsOnlineOnAnotherNodeInEitherOrder) {
    for (bool member_leaves_first : {false, true}) {
        SCOPED_TRACE(member_leaves_first ? "member leaves first" : "leader leaves first");
        Game game;
        game.players({{"Lead"}, {"Mia"}, {"Nat"}});
        game.teams({make_team("Crew", {0, 1, 2}, 0)});
        game.info(1, 0);
        // Mia is in the module on node 2, with her own copy of the team.
        KelvaneState mia = game.state(2, 1);
        ASSERT_TRUE(mia.on_team);
        // This change exists only in Mia's copy. The final check of asleep[1] shows whether her
        // save reached the file.
        mia.team.asleep[1] = 1;  // a change of her own, which her exit writes

        {
            kit::testing::ScriptedCaller leader(no_session());
            leader.keys("MK");
            leader.later("2\rY");
            // She leaves while the leader is still in the module.
            leader.later("Q\rQQ", [&] {
                // Her save runs while the kick is already in the file and the leader is still in
                // the module.
                if (member_leaves_first) SaveOnExit(mia);
            });
            visit(leader, game, 1, "");
        }
        if (!member_leaves_first) {
            // The leader's exit keeps the kick she has not seen; her next
            // key applies it: she is off the team.
            EXPECT_TRUE(game.dir.exists("tup1.1"));
            // She picks up the pending change and finds herself off the team. Her later save must
            // not put her back.
            ApplyUpdates(mia);
            EXPECT_FALSE(mia.on_team);
            kit::testing::ScriptedCaller node2;
            node2.run([&] { SaveOnExit(mia); });
        }
        TeamRecord crew = game.teams()[0];
        EXPECT_FALSE(crew.is_member(1));
        EXPECT_TRUE(crew.is_member(0));
        EXPECT_TRUE(crew.is_member(2));
        // When she saved first, her change is kept (1). When the kick reached her first, she is
        // off the team and her change is not written (0).
        EXPECT_EQ(crew.asleep[1], member_leaves_first ? 1 : 0);
    }
}

// The team has 130 members and leader record 3, and it is built directly because make_team takes
// an initializer list. The listing shows 20 lines to a page, two of them the header, so 132 lines
// give six <MORE> prompts.
TEST(KelvaneManagement, TeamMateListHoldsEveryMemberAndShowsTheirStats) {
    Game game;
    std::vector<PlayerSpec> specs = numbered_players(130);
    specs[129].gold = 4321;
    game.players(specs);
    std::vector<int> all;
    for (int i = 0; i < 130; ++i) all.push_back(i);
    TeamRecord big;
    big.name = "Horde";
    for (int i : all) big.members[static_cast<size_t>(i)] = 1;
    big.leader = 3;
    game.teams({big});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("ML");
    // Six more prompts on the way (20 lines to a page, the header's two
    // included), member 130's stats, the list again; then out of range.
    caller.later("      130\r ");
    caller.later("      131\rQ\rQQ");
    visit(caller, game, 1, "");
    std::string seen = plain(caller.transcript());
    EXPECT_NE(seen.find("                         Horde Player Listing\r\n\r\n    1 P0\r\n"), std::string::npos);
    // The leader's line ends in a blank after the name, which the other members' lines lack.
    EXPECT_NE(seen.find("    4 P3 \r\n"), std::string::npos);
    EXPECT_NE(seen.find("  130 P129\r\n"), std::string::npos);
    EXPECT_NE(seen.find("  P129's stats..."), std::string::npos);
    EXPECT_NE(seen.find("Gold : 4,321"), std::string::npos);
    EXPECT_NE(seen.find("On Team: Horde"), std::string::npos);
    EXPECT_NE(seen.find("131\r\n\r\n  Number out of range."), std::string::npos);
    EXPECT_EQ(count_of(seen, "Horde Player Listing"), 2u);
    // 6 per listing and the stats screen's one.
    EXPECT_EQ(count_of(seen, "<MORE>"), 13u);
}

// A team's experience is the sum of its members' experience: Bob 1,000,000 + Cid 234,567 =
// 1,234,567, and Ann alone 900. Treasuries are rounded, so 12.4 shows as 12 and 1,234,567.6 as
// 1,234,568.
TEST(KelvaneManagement, RankingListsTeamsInFileOrderInItsColumns) {
    Game game;
    game.players({{"Ann", 1, 0, 0, 900}, {"Bob", 1, 0, 0, 1000000}, {"Cid", 1, 0, 0, 234567}});
    TeamRecord poor = make_team("Poor But Proud Fellowship Of", {0}, 0, 12.4);
    TeamRecord rich = make_team("`%Rich", {1, 2}, 1, 1234567.6);
    game.teams({poor, rich});
    game.info(1, 0);
    // Both keys must produce the same ranking table.
    for (const char* key : {"R", "Q"}) {
        SCOPED_TRACE(key);
        kit::testing::ScriptedCaller caller(no_session());
        visit(caller, game, 1, std::string("MD") + key + "  QQ");
        std::string seen = plain(caller.transcript());
        // The name column is 25 wide. "Poor But Proud Fellowship Of" is cut to its first 25
        // characters, and "`%Rich" loses its colour code before being padded to 25. Three blanks
        // follow the name. The treasury is right-aligned in 14 columns, then 14 blanks, then the
        // experience right-aligned in 14.
        EXPECT_TRUE(seen_in_order(
            seen, {"                        Total Team Rankings\r\n\r\n",
                   "       Team Name                       Treasury            Total Experience\r\n",
                   "    Poor But Proud Fellowship   " + std::string(12, ' ') + "12" + std::string(14, ' ') +
                       std::string(11, ' ') + "900\r\n",
                   "    Rich" + std::string(21, ' ') + "   " + std::string(5, ' ') + "1,234,568" +
                       std::string(14, ' ') + std::string(5, ' ') + "1,234,567\r\n<MORE>"}))
            << seen;
    }

    kit::testing::ScriptedCaller list(no_session());
    // A caller at a more prompt holds up no other node.
    bool locked_at_prompt = true;
    list.keys("MDL");
    // The check runs while the caller is at the <MORE> prompt. It records whether
    // prog/teamfile.daX exists at that moment, and it must not.
    list.later("  QQ", [&] { locked_at_prompt = game.dir.exists("prog/teamfile.daX"); });
    visit(list, game, 1, "");
    EXPECT_FALSE(locked_at_prompt);
    std::string seen = plain(list.transcript());
    // Each team's player list marks its leader with "*".
    EXPECT_TRUE(seen_in_order(seen, {"Player List of Poor But Proud Fellowship Of\r\n\r\n    Ann *\r\n<MORE>",
                                     "Player List of Rich\r\n\r\n    Bob *\r\n    Cid\r\n<MORE>"}))
        << seen;
}

// Lead enters the current password "pw" in upper case. The new one is typed twice, differing only
// in case, and is stored as first typed, cut to eight characters.
TEST(KelvaneManagement, PasswordChangeReachesTheFileAtOnceCutToEight) {
    Game game;
    game.players({{"Lead"}, {"Mia"}, {"Nat"}});
    game.teams({make_team("Crew", {0, 1}, 0)});
    game.info(1, 0);
    kit::testing::ScriptedCaller caller(no_session());
    std::string password_now;
    caller.keys("MPPW\rNewSecret9\rnewsecret9\r");
    // The snapshot is taken before leaving the module, so the new password must already be in the
    // file.
    caller.later(" QQ", [&] { password_now = game.teams()[0].password; });
    visit(caller, game, 1, "");
    EXPECT_NE(plain(caller.transcript()).find("  Password changed!"), std::string::npos);
    EXPECT_EQ(password_now, "NewSecre");

    // The old password no longer lets anyone in; the new one does, in any case.
    game.info(2, 2);
    // Nat (record 2) tries the old password first and joins nothing. The new one, typed in upper
    // case, then lets him in.
    for (auto [typed, joins] : {std::pair{"pw", false}, {"NEWSECRE", true}}) {
        kit::testing::ScriptedCaller nat(no_session());
        visit(nat, game, 2, std::string("MJ1\r") + typed + "\r QQ");
        EXPECT_EQ(game.teams()[0].is_member(2), joins) << typed;
    }

    // Not the leader; and a wrong current password changes nothing.
    game.info(3, 1);
    kit::testing::ScriptedCaller mia(no_session());
    visit(mia, game, 3, "MP QQ");
    EXPECT_NE(plain(mia.transcript()).find("You're not the leader of this team!"), std::string::npos);
    kit::testing::ScriptedCaller wrong(no_session());
    // Lead's old password "pw" is now wrong, so nothing changes.
    visit(wrong, game, 1, "MPpw\r QQ");
    EXPECT_NE(plain(wrong.transcript()).find("  Sorry, wrong password!"), std::string::npos);
    EXPECT_EQ(game.teams()[0].password, "NewSecre");
}
