// The ticket booth as a caller meets it: start-up, the day's turn-away list,
// the price, the menu and the number entry, and the files left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/door_output.hpp"
#include "lottery/tests/lottery_fixture.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"

using kit::testing::ScriptedCaller;
using lottery::testing::Booth;
using lottery::testing::crlf;
using lottery::testing::no_session;

namespace {

// Overlapping matches are counted too, because each search restarts one character after the
// previous hit.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Keys of a whole visit that buys a Pick 1 ticket with the number 7: the
// title's key, "Y", game 1, the number, then the two pauses.
constexpr char kBuyPick1[] = " Y17\r  ";

}  // namespace

// The price is exactly 100. With 100 gold the caller buys and is left with 0. With 99 the clerk
// refuses, and the gold, the ticket file and the rest of the record stay as they were.
TEST(LotteryPrice, HundredGoldBuysAndLeavesNothingNinetyNineDoesNot) {
    struct Case {
        int32_t gold;
        const char* keys;
        int32_t gold_after;
        bool ticket;
    } cases[] = {
        {100, kBuyPick1, 0, true},
        {99, " Y  ", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        // The caller is record 2; the ticket files and USERS.DAT in the later tests show this as
        // the line "2".
        Booth booth(2, c.gold);
        host::PlayerRecord before = booth.caller_record();
        ScriptedCaller caller(no_session());
        caller.keys(c.keys);
        EXPECT_EQ(booth.run(caller), 0);
        host::PlayerRecord after = booth.caller_record();
        EXPECT_EQ(after.gold(), c.gold_after);
        // Everything but the gold comes back byte for byte.
        before.set_gold(c.gold_after);
        EXPECT_EQ(after.bytes, before.bytes);
        // Only a bought ticket creates the game's ticket file.
        EXPECT_EQ(booth.dir.exists("lottery1.dat"), c.ticket);
        EXPECT_EQ(caller.transcript().find("You don't have the money, pal. Go check your Bank!") != std::string::npos,
                  !c.ticket);
        EXPECT_TRUE(caller.screen_contains("Returning you to the realm of the Dragon..."));
    }
}

TEST(LotteryPrice, EnterOrNAtTheCounterLeavesWithoutCharge) {
    // Enter, "N" and "n" each leave the counter. In " xN " a stray key comes before the N, and
    // still nothing is charged.
    for (const char* keys : {" \r ", " xN ", " n "}) {
        SCOPED_TRACE(keys);
        Booth booth(2, 500);
        std::string players = booth.dir.read("PLAYER.DAT");
        ScriptedCaller caller(no_session());
        caller.keys(keys);
        EXPECT_EQ(booth.run(caller), 0);
        EXPECT_EQ(booth.dir.read("PLAYER.DAT"), players);
        EXPECT_TRUE(caller.screen_contains("Returning you to the realm of the Dragon..."));
        // The menu comes only after paying, so its absence shows that nothing was bought.
        EXPECT_EQ(caller.transcript().find("Which ticket do you want?"), std::string::npos);
    }
}

TEST(LotteryPrice, IsSavedTheMomentItIsPaidAndNotRefunded) {
    // The caller pays, then asks for the menu again with Enter and leaves
    // through "4", or drops at the menu.
    struct Case {
        const char* keys;
        size_t menus;
    } cases[] = {{" Y\r4 ", 2}, {" Y", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Booth booth(2, 500);
        ScriptedCaller caller(no_session());
        caller.keys(c.keys);
        EXPECT_EQ(booth.run(caller), 0);
        // Enter at the menu shows it again, so the first case sees the menu twice.
        EXPECT_EQ(count(caller.transcript(), "Which ticket do you want?"), c.menus);
        // The result is 500 less the 100 paid. The gold is written as soon as the caller answers
        // Y, and neither a second menu nor a drop gives it back.
        EXPECT_EQ(booth.gold(), 400);
        EXPECT_FALSE(booth.dir.exists("lottery1.dat"));
        // No ticket was stored, so RecordVisitor never ran, and the caller may come back the same
        // day.
        EXPECT_FALSE(booth.dir.exists("USERS.DAT"));
    }
}

TEST(LotteryPrice, ALockedPlayerFileLeavesTheCallerUnableToPay) {
    Booth booth(2, 500);
    plat::FileHandle host_holds;
    // The exclusive handle stays open for the whole visit. Every read retry fails, the read is
    // skipped, and the caller's record stays all zero, with no gold to pay.
    ASSERT_EQ(host_holds.try_open(booth.dir / "PLAYER.DAT", plat::Access::read_write, plat::Share::exclusive), 0);
    ScriptedCaller caller(no_session());
    caller.keys(" Y  ");
    EXPECT_EQ(booth.run(caller), 0);
    host_holds.close();
    EXPECT_NE(caller.transcript().find("You don't have the money, pal."), std::string::npos);
    // The handle is closed first so the check can read the file; the 500 shows that no write
    // reached it.
    EXPECT_EQ(booth.gold(), 500);
}

TEST(LotteryCounter, ShowsTheChosenClerkAndThePrice) {
    Booth booth;
    ScriptedCaller caller(no_session());
    caller.keys(" N ");
    // The 3 given to run is expected to choose kClerks[3], which is Deyn.
    booth.run(caller, {}, 3);
    std::string t = caller.transcript();
    EXPECT_NE(t.find("Deyn"), std::string::npos);
    EXPECT_NE(t.find(" glances at you and asks:"), std::string::npos);
    EXPECT_NE(t.find("\"Would you like a lottey ticket, it will only cost ya "), std::string::npos);
    EXPECT_NE(t.find("100"), std::string::npos);
    EXPECT_NE(t.find("Gold Coins.\" "), std::string::npos);
}

// prompts_shown counts the first prompt. A value of 2 means one number was refused and the entry
// started over; a value of 1 means every number passed the first time. The file holds the record
// line "2" followed by the numbers of the last, accepted pass.
TEST(LotteryNumberEntry, ANumberNotAcceptedStartsTheWholeEntryOver) {
    struct Case {
        const char* game_key;
        const char* numbers;  // keys typed at the prompts
        const char* first_prompt;
        size_t prompts_shown;
        std::vector<std::string> stored;  // lines after the record line
        const char* file;
    } cases[] = {
        {"3", "1\r2\r3\r21\r1\r2\r3\r4\r5\r6\r", "What is the first number? ", 2, {"1", "2", "3", "4", "5", "6"},
         "lottery3.dat"},
        {"1", "0\r10\r", "What number do you want? ", 2, {"10"}, "lottery1.dat"},
        {"1", "5837\r", "What number do you want? ", 1, {"5837"}, "lottery1.dat"},
        {"2", "5\r5\r5\r", "What is the first Number? ", 1, {"5", "5", "5"}, "lottery2.dat"},
        {"2", "5\r5837\r1\r2\r3\r", "What is the first Number? ", 2, {"1", "2", "3"}, "lottery2.dat"},
        {"3", "5837\r20\r1\r1\r1\r1\r", "What is the first number? ", 1, {"5837", "20", "1", "1", "1", "1"},
         "lottery3.dat"},
        {"3", "0\r11\r11\r11\r11\r11\r11\r", "What is the first number? ", 2, {"11", "11", "11", "11", "11", "11"},
         "lottery3.dat"},
    };
    // Example: game 3 with 1, 2, 3, 21 refuses 21 at the fourth prompt, redraws the screen and
    // stores 1 to 6. The Pick 3 case with 5, 5, 5 shows that repeats pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game_key) + ": " + c.numbers);
        Booth booth(2, 500);
        ScriptedCaller caller(no_session());
        // The keys are the title key, Y at the counter, the game's menu key and the numbers, then
        // one key for each of the two closing pauses.
        caller.keys(std::string(" Y") + c.game_key + c.numbers + "  ");
        EXPECT_EQ(booth.run(caller), 0);
        EXPECT_EQ(count(caller.transcript(), c.first_prompt), c.prompts_shown);
        std::vector<std::string> lines{"2"};
        lines.insert(lines.end(), c.stored.begin(), c.stored.end());
        EXPECT_EQ(booth.dir.read(c.file), crlf(lines));
        EXPECT_NE(caller.transcript().find("Thanks!  The drawing will take place tomorrow."), std::string::npos);
    }
}

TEST(LotteryTicketFile, TicketsAreAppendedAndTheBuyerIsListedForTheDay) {
    Booth booth(2, 500);
    booth.dir.write("lottery2.dat", crlf({"1", "4", "5", "6"}));
    ScriptedCaller caller(no_session());
    caller.keys(" Y28\r9\r10\r  ");
    EXPECT_EQ(booth.run(caller), 0);
    // The new ticket follows the existing one unchanged: the record line, then one number per
    // line, each ending in CR LF.
    EXPECT_EQ(booth.dir.read("lottery2.dat"), crlf({"1", "4", "5", "6", "2", "8", "9", "10"}));
    EXPECT_EQ(booth.dir.read("USERS.DAT"), crlf({"2"}));
    // The first visit writes the session's date, in DateText form, as the only line of MAINT.DAT.
    EXPECT_EQ(booth.dir.read("MAINT.DAT"), crlf({"20261211"}));
}

// Three visits run in turn. The first buys a ticket. The second, on the same date, meets the
// turn-away screen before the title, so no version line appears, and it keeps its gold. The third,
// on the next date, empties the list, buys again and is listed anew.
TEST(LotteryTurnAway, AListedCallerIsTurnedAwayUntilTheDateChanges) {
    Booth booth(2, 500);
    {
        ScriptedCaller caller(no_session({2026, 12, 11}));
        caller.keys(kBuyPick1);
        EXPECT_EQ(booth.run(caller), 0);
        EXPECT_EQ(booth.gold(), 400);
    }
    {
        ScriptedCaller caller(no_session({2026, 12, 11}));
        caller.keys(" ");
        EXPECT_EQ(booth.run(caller), 0);
        std::string t = caller.transcript();
        // The |0A and |02 codes of the turn-away line reach the caller as attribute sequences for
        // 0x0A and 0x02, and the line ends in CR LF.
        EXPECT_NE(t.find(" " + kit::attr_sequence(0x0A) + "Orvald" + kit::attr_sequence(0x02) +
                         "'s cave looks darker than it usually does.\r\n"),
                  std::string::npos);
        EXPECT_TRUE(caller.screen_contains(" Maybe he's not home..."));
        EXPECT_EQ(t.find("Version 2.01"), std::string::npos);
        EXPECT_EQ(booth.gold(), 400);
    }
    {
        ScriptedCaller caller(no_session({2026, 12, 12}));
        caller.keys(kBuyPick1);
        EXPECT_EQ(booth.run(caller), 0);
        EXPECT_EQ(booth.gold(), 300);
        EXPECT_EQ(booth.dir.read("MAINT.DAT"), crlf({"20261212"}));
        EXPECT_EQ(booth.dir.read("USERS.DAT"), crlf({"2"}));
        // A new date leaves the ticket file alone, so both days' tickets stay in it together.
        EXPECT_EQ(booth.dir.read("lottery1.dat"), crlf({"2", "7", "2", "7"}));
    }
}

TEST(LotteryTurnAway, OnlyAWholeNumberLineMatchesAndANewDayEmptiesTheList) {
    struct Case {
        const char* maint;
        const char* users;
        bool turned_away;
        bool users_kept;
    } cases[] = {
        {"20261211", "1\r\n2\r\n", true, true},
        {"20261211", "2 x\r\nabc\r\n 3\r\n", false, true},
        {"20261210", "2\r\n", false, false},
        {"garbage", "2\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.maint) + " / " + c.users);
        Booth booth(2, 500);
        booth.dir.write("MAINT.DAT", std::string(c.maint) + "\r\n");
        booth.dir.write("USERS.DAT", c.users);
        ScriptedCaller caller(no_session());
        caller.keys(" N ");
        EXPECT_EQ(booth.run(caller), 0);
        EXPECT_EQ(caller.transcript().find("Orvald") != std::string::npos, c.turned_away);
        EXPECT_EQ(booth.dir.exists("USERS.DAT"), c.users_kept);
        // MAINT.DAT is rewritten only when its date differs from the session's; the turned-away
        // and list-kept cases both had the same date.
        EXPECT_EQ(booth.dir.read("MAINT.DAT"), crlf({c.turned_away || c.users_kept ? c.maint : "20261211"}));
    }
}

TEST(LotteryTurnAway, ANewDateWithoutAListOnlyRewritesTheDate) {
    Booth booth(2, 500);
    ScriptedCaller caller(no_session());
    caller.keys(" N ");
    EXPECT_EQ(booth.run(caller), 0);
    EXPECT_EQ(booth.dir.read("MAINT.DAT"), crlf({"20261211"}));
    // When there is no list to empty, none is created.
    EXPECT_FALSE(booth.dir.exists("USERS.DAT"));
}

// Two nodes making the first visit of a new day: the second waits while
// the first resets the day, then finds the new date and keeps the list the
// first node's caller is already on, so that caller cannot buy again.
TEST(LotteryTurnAway, ASecondNodeStartingTheSameNewDayKeepsTheDaysList) {
    plat::testing::TempDir dir;
    const std::string program_dir = dir.path() + "/";
    const plat::LocalDate today{2026, 12, 11};
    dir.write("MAINT.DAT", "20261210\r\n");
    // Node 2 starts once node 1 holds MAINT.DAT (opened after the fork, so
    // node 2 does not share node 1's open file and its lock).
    int go[2];
    // The pipe holds node 2 back until node 1's exclusive open has succeeded. The child's exit
    // code tells a failed pipe read (2) apart from a reset that threw (1).
    ASSERT_EQ(::pipe(go), 0);
    pid_t node2 = ::fork();
    ASSERT_GE(node2, 0);
    if (node2 == 0) {
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) ::_exit(2);
        try {
            lottery::DailyReset(program_dir, today);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    // Node 1 is in the middle of its reset: it holds MAINT.DAT.
    plat::FileHandle node1;
    ASSERT_EQ(node1.try_open(dir / "MAINT.DAT", plat::Access::read_write, plat::Share::exclusive), 0);
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::close(go[0]);
    ::close(go[1]);
    ::usleep(300 * 1000);
    int status = -1;
    // After 300 ms node 2 is still running, which shows it is waiting on the lock rather than
    // finished or failed.
    EXPECT_EQ(::waitpid(node2, &status, WNOHANG), 0);  // waits for node 1
    // Node 1 finishes its reset, and its caller buys a ticket.
    plat::overwrite(node1, "20261211\r\n");
    node1.close();
    // By the time node 2 can open MAINT.DAT, the file already holds today's date. So however node
    // 2's run falls against this write, the list holding 7 is kept.
    lottery::RecordVisitor(program_dir, 7);
    ASSERT_EQ(::waitpid(node2, &status, 0), node2);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.read("MAINT.DAT"), "20261211\r\n");
    EXPECT_TRUE(lottery::TurnedAway(program_dir, 7));
}

TEST(LotteryStartUp, LocalModeIsRefusedBeforeAnythingHappens) {
    Booth booth(2, 500);
    ScriptedCaller caller(no_session());
    // -L is a local login. The login hook refuses it inside door_start, before DailyReset runs, so
    // no MAINT.DAT appears.
    EXPECT_EQ(booth.run(caller, {"-L"}), 0);
    EXPECT_TRUE(caller.screen_contains("IGM's Cannot Be Run In Local Mode"));
    EXPECT_FALSE(booth.dir.exists("MAINT.DAT"));
}

TEST(LotteryStartUp, UsageScreenComesAfterTheStartUpOnTheConsoleOnly) {
    Booth booth(2, 500);
    ScriptedCaller caller(no_session());
    caller.keys(" ");  // a caller on the line, who never sees the screen
    plat::ScriptedRandom random;
    ::testing::internal::CaptureStdout();
    // The usage check comes after DailyReset, so MAINT.DAT exists. The screen goes to the local
    // screen rows and to standard output, and never to the caller's transcript.
    EXPECT_EQ(booth.run_with(caller, {"/?", "-D" + (booth.dir / "DOOR32.SYS")}, random), 0);
    // Without a terminal the sysop reads it on standard output.
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("\n   LOTTERY USAGE:\n\n\n   /M"), std::string::npos);
    EXPECT_EQ(caller.screen_row(1), "DRAKMOOR IGM: The Lottery 2.0");
    EXPECT_EQ(caller.screen_row(3), "   LOTTERY USAGE:");
    EXPECT_EQ(caller.screen_row(6), "   /M          Runs daily maintenance procedures");
    EXPECT_EQ(caller.screen_row(7), "   /?          Displays this help screen.");
    EXPECT_EQ(caller.transcript().find("LOTTERY USAGE"), std::string::npos);
    EXPECT_TRUE(booth.dir.exists("MAINT.DAT"));
}

TEST(LotteryStartUp, HostDirectoryComesFromTheConfiguration) {
    Booth booth(2, 500);
    plat::testing::TempDir host_dir;
    host_dir.write("player.dat", booth.dir.read("PLAYER.DAT"));
    // The booth's own PLAYER.DAT is emptied, so only the record in the configured directory can
    // pay. The ticket still goes beside the program.
    booth.dir.write("PLAYER.DAT", "");
    // Without a final separator, as a sysop may write it.
    booth.dir.write("lottery.CFG", crlf({host_dir.path(), "ignored"}));
    ScriptedCaller caller(no_session());
    caller.keys(kBuyPick1);
    EXPECT_EQ(booth.run(caller), 0);
    EXPECT_EQ(host::read_player(host_dir / "player.dat", 2).gold(), 400);
    EXPECT_EQ(booth.dir.read("lottery1.dat"), crlf({"2", "7"}));
}

// A node that holds MAINT.DAT longer than any reset takes: the visit ends
// with the access error rather than check callers against yesterday's list.
TEST(LotteryTurnAway, AResetHeldUpFiveSecondsEndsTheVisit) {
    plat::testing::TempDir dir;
    dir.write("MAINT.DAT", "20261210\r\n");
    plat::FileHandle stuck;
    ASSERT_EQ(stuck.try_open(dir / "MAINT.DAT", plat::Access::read_write, plat::Share::exclusive), 0);
    plat::FakeClock clock({2026, 12, 11}, 0);
    plat::ScopedClock use(clock);
    try {
        lottery::DailyReset(dir.path() + "/", {2026, 12, 11});
        ADD_FAILURE() << "the reset went on";
    } catch (const plat::RunError& e) {
        EXPECT_EQ(e.code, plat::rte::access_denied);
    }
    // The fake clock shows at least 5000 ms spent retrying before the reset throws access_denied,
    // and the old date stays in MAINT.DAT.
    EXPECT_GE(clock.tick_ms(), 5000u);
    EXPECT_EQ(dir.read("MAINT.DAT"), "20261210\r\n");
}
