/*
 * Tests of the kit's key reading, line input, edit fields, time and idle limits, status line and
 * timed waits, each run inside a ScriptedCaller that feeds scripted remote and local keys and
 * records both what the remote caller was sent and the local screen. Each test hands a lambda to
 * caller.run, which runs it as the door program and returns the code the program ended with. Every
 * door call here is made inside such a lambda. The TimetableClock tests install that clock inside
 * run, so elapsed time counts from there and scheduled keys arrive only when a wait reaches their
 * time.
 */
#include <gtest/gtest.h>

#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "kit/door_session.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "kit/testing/timetable_clock.hpp"
#include "platform/halt.hpp"

using namespace kit;
using kit::testing::ScriptedCaller;
using kit::testing::TimetableClock;

// Traced: CR LF gives one CR, then "a", CR, "b", "c" and the final CR make six reads, so the last
// LF is never read.
TEST(ReadKey, CrLfPairIsOneCrAndCrFollowedByALetterKeepsBoth) {
    ScriptedCaller caller;
    caller.keys("\r\na\rbc\r\n");
    std::string keys;
    bool extended_seen = false;
    caller.run([&] {
        for (int i = 0; i < 6; ++i) {
            keys += door_read_key();
            extended_seen |= door_session().last_key_extended;
        }
    });
    // The filter turned off at "\rb", so the final CR LF arrives as two keys.
    EXPECT_EQ(keys, "\ra\rbc\r");
    EXPECT_FALSE(extended_seen);
}

// A NUL followed by a byte from the remote caller reads as that byte with last_key_extended set.
// Source 2 marks the remote side, as 1 marks the local keyboard in the next test.
TEST(ReadKey, ZeroThenByteFromTheCallerIsAnExtendedKey) {
    ScriptedCaller caller;
    caller.keys(std::string("\0H", 2));
    caller.run([] {
        EXPECT_EQ(door_read_key(), 'H');
        EXPECT_TRUE(door_session().last_key_extended);
        EXPECT_EQ(door_session().last_key_source, 2);
        EXPECT_FALSE(door_last_key_local());
    });
}

// The local keys come first even though the remote "r" was scripted earlier. The NUL 'H' pair
// reaches the hook as 72. Because the hook returns false, the key is then read as a plain 'H'.
TEST(ReadKey, LocalKeyboardIsReadFirstAndItsExtendedKeysMayGoToTheHook) {
    ScriptedCaller caller;
    caller.keys("r");
    caller.local_keys(std::string("l\0H", 3));
    std::vector<int> hooked;
    caller.run([&] {
        door_hooks().on_local_extended_key = [&](uint8_t code) {
            hooked.push_back(code);
            return false;
        };
        EXPECT_EQ(door_read_key(), 'l');
        EXPECT_EQ(door_session().last_key_source, 1);
        EXPECT_EQ(door_read_key(), 'H');
        EXPECT_FALSE(door_session().last_key_extended);  // the hook said no
        EXPECT_EQ(door_read_key(), 'r');
    });
    EXPECT_EQ(hooked, std::vector<int>{72});
}

// With a maximum of 5, all seven letters are echoed but only "abcde" is returned.
TEST(InputLine, EchoesEveryKeyButKeepsOnlyTheMaximum) {
    ScriptedCaller caller;
    caller.keys("abcdefg\r");
    std::string line;
    caller.run([&] { line = door_input_line(5); });
    EXPECT_EQ(line, "abcde");
    EXPECT_TRUE(caller.screen_contains("abcdefg"));
}

// DEL is the Backspace key of most terminals: it erases as BS does.
TEST(InputLine, BackspaceOrDelRemovesAndLineFeedIsIgnored) {
    // Each case gives the keys, the maximum, the returned line and a piece of the echo. In the
    // second case the line is full at "1234", two DELs leave "12", and "56" fits again. In the
    // third case erasing on an empty line echoes nothing.
    struct Case {
        std::string keys;
        int max;
        const char* line;
        const char* shown;
    } cases[] = {
        {"ab\bc\n\r", 10, "ac", "ab\b \bc"},
        {"1234\x7f\x7f" "56\r", 4, "1256", "1234\b \b\b \b56"},
        {"\x7f\bx\r", 4, "x", "x"},
    };
    for (const Case& c : cases) {
        ScriptedCaller caller;
        caller.keys(c.keys);
        std::string line;
        caller.run([&] { line = door_input_line(c.max); });
        EXPECT_EQ(line, c.line) << c.keys;
        EXPECT_NE(caller.transcript().find(c.shown), std::string::npos) << c.keys;
    }
}

// 'a' plus twenty 'x' is 21 characters, more than the 20-wide field but within the 40 it may hold,
// so the whole text comes back while the field scrolls.
TEST(EditField, ScrollsWhenTheTextOutgrowsTheWidth) {
    ScriptedCaller caller;
    caller.keys(std::string(21, 'x').replace(0, 1, "a") + "\r");
    std::string result;
    caller.run([&] {
        door_write("Name: ");
        result = door_edit_field("", "abcdefghijklmnopqrstuvwxyz", 0, 20, 40, 0x1F);
    });
    EXPECT_EQ(result, "a" + std::string(20, 'x'));
    // The field shows the last 20 characters, starting where it began.
    EXPECT_NE(caller.screen_text().find("Name: " + std::string(20, 'x')), std::string::npos);
}

// The field starts as "SYSOP" and allows lowercase letters plus S, Y, O and P. For example, "1a!"
// keeps only 'a', and three erasures of "SYSOP" leave "SY".
TEST(EditField, EscGivesBackTheInitialTextAndCrOnEmptyIsIgnored) {
    struct Case {
        const char* keys;
        const char* result;
    } cases[] = {
        {"ab\x1b", "SYSOP"},
        {"\x19\rok\r", "ok"},    // Ctrl-Y clears, CR on the empty field is ignored
        {"1a!\r", "SYSOPa"},     // keys not allowed are ignored
        {"\b\b\r", "SYS"},
        {"\x7f\x7f\x7f" "a\r", "SYa"},  // DEL erases as BS does
    };
    for (const Case& c : cases) {
        ScriptedCaller caller;
        caller.keys(c.keys);
        std::string result;
        caller.run([&] { result = door_edit_field("SYSOP", "abcdefghijklmnopqrstuvwxyzSYOP", 0, 40, 40, 31); });
        EXPECT_EQ(result, c.result) << c.keys;
    }
}

// With '*' as the mask, only stars reach the screen. The CR that ended the field is left as the
// session's last key, and cell (1,1) keeps the field's 0x1F colour.
TEST(EditField, RestoresTheAttributeAndMasksWhenAsked) {
    ScriptedCaller caller;
    caller.keys("pw\r");
    caller.run([&] {
        door_edit_field("", "pw", '*', 8, 8, 0x1F);
        EXPECT_EQ(door_session().last_key, '\r');
    });
    EXPECT_TRUE(caller.screen_contains("**"));
    EXPECT_FALSE(caller.screen_contains("pw"));
    EXPECT_EQ(caller.screen_attr(1, 1), 0x1F);  // the bar
}

// No keys are scripted and the caller stays connected, so the read only ends at the idle limit.
// The 1500 ms closing pause is taken off before the 301 to 302.6 second bounds are checked.
TEST(Limits, IdleCallerIsSentHomeAfter301Seconds) {
    ScriptedCaller::Options o;
    o.hang_up_when_done = false;
    ScriptedCaller caller(o);
    int32_t start = caller.clock().now_ms();
    int code = caller.run([] { door_read_key(); });
    EXPECT_EQ(code, 0);
    EXPECT_NE(caller.transcript().find("  Idle Time Limit Exceeded.  Returning To BBS..."), std::string::npos);
    int32_t waited = caller.clock().now_ms() - start - 1500;  // less the closing pause
    EXPECT_GE(waited, 301'000);
    EXPECT_LT(waited, 302'600);
}

// With no time allowed, the first limit check ends the read within 600 ms, plus the closing pause.
TEST(Limits, NoTimeAllowedEndsAtTheFirstCheck) {
    ScriptedCaller::Options o;
    o.time_allowed = 0;
    o.hang_up_when_done = false;
    ScriptedCaller caller(o);
    int32_t start = caller.clock().now_ms();
    caller.run([] { door_read_key(); });
    EXPECT_NE(caller.transcript().find("  Your Time Has Expired.  Returning To BBS..."), std::string::npos);
    EXPECT_LE(caller.clock().now_ms() - start, 600 + 1500);
}

// 185 seconds allowed gives 3 whole minutes at the first time warning. The idle warning reports 4
// because 241 seconds of the 300 remain at that point.
TEST(Limits, WarningHooksGetTheWholeMinutesLeft) {
    ScriptedCaller::Options o;
    o.time_allowed = 3 * 60 + 5;
    o.hang_up_when_done = false;
    ScriptedCaller caller(o);
    std::vector<int> time_warnings, idle_warnings;
    caller.run([&] {
        door_hooks().on_time_warning = [&](int m) { time_warnings.push_back(m); };
        door_hooks().on_idle_warning = [&](int m) { idle_warnings.push_back(m); };
        door_read_key();
    });
    ASSERT_FALSE(time_warnings.empty());
    EXPECT_EQ(time_warnings.front(), 3);
    ASSERT_FALSE(idle_warnings.empty());
    EXPECT_EQ(idle_warnings.front(), 4);  // 241 seconds of the 300 left
}

// After "a" the script is empty and the caller hangs up, so the second read ends the program. It
// ends through the exit chain, running the handler pushed here and returning 0. ADD_FAILURE
// catches a read that returns instead.
TEST(Limits, CarrierLossEndsThroughTheExitChain) {
    ScriptedCaller caller;
    caller.keys("a");
    bool module_exit_ran = false;
    int code = caller.run([&] {
        plat::push_exit_handler([&] { module_exit_ran = true; });
        door_read_key();
        door_read_key();  // the caller is gone by now
        ADD_FAILURE() << "the program went on after the caller dropped";
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(module_exit_ran);
    EXPECT_TRUE(caller.screen_contains("   Caller Dropped Carrier.  Returning To BBS..."));
}

// In a local session the status line is on row 25. The one-second advance shows in both the idle
// and the time-left fields. Row text is indexed from 0, and screen_attr columns from 1.
TEST(StatusLine, ShowsNameProgramIdleAndTimeLeft) {
    ScriptedCaller::Options o;
    o.remote = false;
    o.name = "Mara Vell";
    ScriptedCaller caller(o);
    caller.local_keys("x");
    caller.run([&] {
        caller.clock().advance(1000);
        door_read_key();
    });
    std::string row = caller.screen_row(25);
    EXPECT_EQ(row.substr(2, 9), "Mara Vell");
    EXPECT_EQ(row.substr(30, 15), "Vestra v3.08.30");
    EXPECT_EQ(row.substr(50, 11), "Idle: 00:01");
    EXPECT_EQ(row.substr(64, 14), "Left: 00:59:59");
    EXPECT_EQ(static_cast<uint8_t>(row[0]), 0xFE);
    EXPECT_EQ(static_cast<uint8_t>(row[79]), 0xFE);
    EXPECT_EQ(caller.screen_attr(1, 25), 0x1E);
    EXPECT_EQ(caller.screen_attr(3, 25), 0x1F);
}

// Without a session or keyboard, the first read answers CR at once. The endless loop that follows
// must still be ended by the kit, with code 0 and fewer than 2000 reads.
TEST(ReadKey, WithNobodyToTypeEnterComesAtOnceButAnEndlessPromptIsEnded) {
    ScriptedCaller::Options o;
    o.start_session = false;
    o.local_keyboard = false;
    ScriptedCaller caller(o);
    int asked = 0;
    int code = caller.run([&] {
        EXPECT_EQ(door_read_key(), '\r');  // a closing "press a key" of a batch run
        for (;;) {
            door_read_key();
            ++asked;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_LT(asked, 2000);
}

// A started local session without a keyboard (standard input is no
// terminal) waits like any session: its idle limit ends it, it does not get
// Enter.
TEST(ReadKey, AStartedLocalSessionWithoutAKeyboardWaitsUntilItsIdleLimit) {
    // The session is started but has no keyboard, so the read never answers. Only the 300000 ms
    // idle limit ends the program.
    ScriptedCaller::Options o;
    o.remote = false;
    o.local_keyboard = false;
    ScriptedCaller caller(o);
    bool answered = false;
    const uint64_t start = caller.clock().tick_ms();
    int code = caller.run([&] {
        door_read_key();
        answered = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(caller.screen_contains("Idle Time Limit Exceeded.  Returning To BBS..."));
    EXPECT_GE(caller.clock().tick_ms() - start, 300000u);
}

// Waiting twice reports the same key both times without taking it, so the read still gets 'a'.
TEST(ReadKey, WaitingForAKeyLeavesItUnread) {
    ScriptedCaller caller;
    caller.keys("a");
    caller.run([] {
        EXPECT_TRUE(door_wait_for_key());
        EXPECT_TRUE(door_wait_for_key());
        EXPECT_EQ(door_read_key(), 'a');
    });
}

// One key is scheduled at 2500 ms. The wait to 700 ends empty at exactly 700, the long wait ends
// at 2500 when the key is typed, and the already-past deadline still reports it.
TEST(TimedWait, EndsAtTheDeadlineOrAtTheKeyWhicheverComesFirst) {
    ScriptedCaller::Options o;
    o.hang_up_when_done = false;
    ScriptedCaller caller(o);
    TimetableClock timetable(caller);
    timetable.at(2500, "k");
    caller.run([&] {
        timetable.install();
        uint64_t start = door_clock_ms();
        EXPECT_FALSE(door_wait_for_key_until(start + 700));
        EXPECT_EQ(timetable.elapsed_ms(), 700);
        // Waits over several periodic checks; the key ends the wait when it comes.
        EXPECT_TRUE(door_wait_for_key_until(start + 10'000));
        EXPECT_EQ(timetable.elapsed_ms(), 2500);
        // A waiting key is reported even after the deadline, and stays unread.
        EXPECT_TRUE(door_wait_for_key_until(start));
        EXPECT_EQ(door_read_key(), 'k');
    });
}

// at() times are relative to the previous entry, so the keys come at 100 and 200 ms. The wait
// still runs its full 1500 ms and both keys stay readable in order.
TEST(TimedWait, SleepUntilADeadlineKeepsTheKeysTypedMeanwhile) {
    ScriptedCaller::Options o;
    o.hang_up_when_done = false;
    ScriptedCaller caller(o);
    TimetableClock timetable(caller);
    timetable.at(100, "a");
    timetable.at(100, "b");
    caller.run([&] {
        timetable.install();
        door_wait_until(door_clock_ms() + 1500);
        EXPECT_EQ(timetable.elapsed_ms(), 1500);
        EXPECT_EQ(door_read_key(), 'a');
        EXPECT_EQ(door_read_key(), 'b');
    });
}

// Both wait kinds are tried with a 600000 ms deadline. Since the caller hangs up with nothing
// scripted, the program must end through the carrier-loss message before the wait returns.
TEST(TimedWait, ACallerWhoDropsIsNoticedWhileTheWaitsRun) {
    for (bool for_key : {true, false}) {
        ScriptedCaller caller;  // hangs up: no keys are scripted
        bool went_on = false;
        int code = caller.run([&] {
            uint64_t far = door_clock_ms() + 600'000;
            if (for_key)
                door_wait_for_key_until(far);
            else
                door_wait_until(far);
            went_on = true;
        });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(went_on) << for_key;
        EXPECT_TRUE(caller.screen_contains("   Caller Dropped Carrier.  Returning To BBS...")) << for_key;
    }
}
