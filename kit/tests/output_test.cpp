/*
 * Tests that the kit's output calls send exact ANSI sequences to a remote caller, cut text at 255
 * characters without splitting sequences, expand pipe and backtick codes, and mirror everything on
 * the local screen. sent_by isolates what one call sends by clearing the transcript first and
 * cutting the exit hook's colour reset afterwards. The hold test shows held text going to the
 * caller only at the next wait or when the hold ends, while the screen updates at once.
 */
#include <gtest/gtest.h>

#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "kit/door_session.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "platform/halt.hpp"

using namespace kit;
using kit::testing::ScriptedCaller;

namespace {

// What one piece of output sends to a remote caller.
std::string sent_by(const std::function<void()>& output) {
    ScriptedCaller caller;
    caller.keys("x");
    caller.run([&] {
        // Clears whatever the kit sent while starting, so only this piece is left.
        caller.take_transcript();  // nothing before the piece
        output();
        // Ending here runs the exit hook, whose trailing reset is cut off below.
        plat::halt(0);
    });
    std::string t = caller.take_transcript();
    // The kit's exit hook sends the closing colour reset; cut it off.
    size_t hook = t.rfind("\x1b[0;37m");
    // rfind takes the last reset, so a "\x1b[0;37m" sent by the piece itself survives.
    return hook == std::string::npos ? t : t.substr(0, hook);
}

}  // namespace

// A pipe followed by two hex digits is an attribute. For example, "|1F" gives bright white on
// blue, and "|9F" gives the same after 128 is removed. Malformed or short codes pass through as
// text.
TEST(DoorOutput, PipeCodesExpandToColourSequences) {
    struct Case {
        const char* text;
        const char* sent;
    } cases[] = {
        {"|1F", "\x1b[1;37m\x1b[44m"},
        {"|9F", "\x1b[1;37m\x1b[44m"},  // 128 removed
        {"|0E<", "\x1b[1;33m\x1b[40m<"},
        {"|07x", "\x1b[0;37m\x1b[40m\x1b[40mx"},
        {"a|zzb", "a|zzb"},
        {"ab|1", "ab|1"},  // one character after the pipe at the end
        {"|1", "|1"},      // texts shorter than 3 are left alone
    };
    for (const Case& c : cases) EXPECT_EQ(sent_by([&] { door_write(c.text); }), c.sent) << c.text;
}

TEST(DoorOutput, ColourAndCursorOperationsSendTheirSequences) {
    struct Case {
        const char* name;
        std::function<void()> op;
        const char* sent;
    } cases[] = {
        {"fg 14", [] { door_set_fg(14); }, "\x1b[1;33m"},
        {"fg 2 on black", [] { door_set_fg(2); }, "\x1b[0;32m\x1b[40m"},
        {"fg 18 is 2", [] { door_set_fg(18); }, "\x1b[0;32m\x1b[40m"},
        {"bg 1", [] { door_set_bg(1); }, "\x1b[44m"},
        {"attr 0x1F", [] { door_set_attr(0x1F); }, "\x1b[1;37m\x1b[44m"},
        {"goto column 1", [] { door_goto_column(1); }, "\x1b[255D"},
        {"goto column 12", [] { door_goto_column(12); }, "\x1b[255D\x1b[11C"},
        {"goto x y", [] { door_goto_xy(10, 5); }, "\x1b[5;10f"},
        {"clear screen", [] { door_clear_screen(); }, "\x1b[2J\x1b[1;1f"},
        {"clear eol", [] { door_clear_eol(); }, "\x1b[K"},
        {"cursor left", [] { door_cursor_left(7); }, "\x1b[7D"},
        {"line", [] { door_write_line("hi"); }, "hi\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(sent_by(c.op), c.sent) << c.name;
}

// 300 characters are sent as the first 255.
TEST(DoorOutput, TextIsCutTo255Characters) {
    std::string sent = sent_by([] { door_write(std::string(300, 'a')); });
    EXPECT_EQ(sent, std::string(255, 'a'));
}

// 250 'a' plus the 7-byte colour would reach 257, so the sequence and everything after it are
// dropped. 247 plus 7 is 254, leaving room for one 'b'. The line ending is sent even after a full
// 255.
TEST(DoorOutput, CutsNeverSplitAnEscapeSequenceAndLinesAlwaysEnd) {
    const std::string colour = "\x1b[1;37m";
    struct Case {
        std::string text;
        std::string sent;
    } cases[] = {
        // A sequence across the 255th character goes whole or not at all.
        {std::string(250, 'a') + colour + "b", std::string(250, 'a')},
        {std::string(247, 'a') + colour + "bbb", std::string(247, 'a') + colour + "b"},
        // Pipe codes that expand past 255 characters.
        {std::string(252, 'a') + "|0F", std::string(252, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(sent_by([&] { door_write(c.text); }), c.sent) << c.text.size();
    EXPECT_EQ(sent_by([] { door_write_line(std::string(300, 'a')); }), std::string(255, 'a') + "\r\n");
    EXPECT_EQ(sent_by([] { door_write_line(std::string(254, 'a')); }), std::string(254, 'a') + "\r\n");
}

// 30 modulo 16 is 14 for the foreground, and background 9 is recorded as 1.
TEST(DoorOutput, SetFgRecordsTheColourTakenModulo16) {
    ScriptedCaller caller;
    caller.run([] {
        door_set_fg(30);
        EXPECT_EQ(door_current_fg(), 14);
        door_set_bg(9);
        EXPECT_EQ(door_session().bg, 1);
    });
}

// The same code can differ by set. For example, "`r8x" sends a black background only for grumbold,
// and "`c" clears the screen only for lottery. Unknown or cut-off codes send nothing.
TEST(BacktickCodes, EachProgramKnowsItsOwnSet) {
    struct Case {
        const char* text;
        BacktickSet set;
        const char* sent;
    } cases[] = {
        {"`2Hi", BacktickSet::runelot, "\x1b[0;32m\x1b[40mHi"},
        {"`%!", BacktickSet::runelot, "\x1b[1;37m!"},
        {"`0", BacktickSet::runelot, "\x1b[1;32m"},
        {"`r1", BacktickSet::runelot, "\x1b[44m"},
        {"`r9x", BacktickSet::runelot, "x"},  // all three consumed
        {"`r8x", BacktickSet::runelot, "x"},
        {"`r8x", BacktickSet::grumbold, "\x1b[40mx"},
        {"`c", BacktickSet::runelot, ""},
        {"`c", BacktickSet::lottery, "\x1b[2J\x1b[1;1f\r\n\r\n"},
        {"`^", BacktickSet::grumbold, "\x1b[0;30m\x1b[40m"},
        {"`b", BacktickSet::grumbold, "\x1b[0;31m\x1b[40m"},
        {"`y", BacktickSet::grumbold, "\x1b[1;33m"},
        {"`y", BacktickSet::lottery, ""},
        {"a`", BacktickSet::runelot, "a"},
        {"`?b", BacktickSet::runelot, "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sent_by([&] { door_write_backtick(c.text, c.set); }), c.sent) << c.text;
}

// Padding fills to the width, and text longer than the width is cut to its first characters.
TEST(DoorOutput, PaddingJustifiesAndCuts) {
    EXPECT_EQ(door_pad_left("7", '0', 2), "07");
    EXPECT_EQ(door_pad_left("123", '0', 2), "12");
    EXPECT_EQ(door_pad_right("ab", ' ', 4), "ab  ");
    EXPECT_EQ(door_pad_right("abcdef", ' ', 4), "abcd");
}

// The prompt is erased by moving 16 columns back, writing 16 spaces and moving back again.
TEST(DoorOutput, MorePromptWaitsForAKeyThenErasesItself) {
    std::string sent = sent_by([] { door_more_prompt(); });
    std::string prompt = " \x1b[1;32m\x1b[40m<\x1b[0;32m\x1b[40m\x1b[40mMORE\x1b[1;32m\x1b[40m>";
    EXPECT_EQ(sent.substr(0, prompt.size()), prompt);
    // 16 characters of text, colour codes counted.
    EXPECT_EQ(sent.substr(prompt.size()), "\x1b[16D" + std::string(16, ' ') + "\x1b[16D");
}

// The screen shows the text without its codes, in the 0x1F attribute. The later "`1x" lands on row
// 2 and leaves row 1 as it was.
TEST(DoorOutput, LocalMirrorShowsWhatTheCallerSees) {
    ScriptedCaller caller;
    caller.run([] {
        door_clear_screen();
        door_write("|1FBlue bar");
        door_write_line("");
        door_write("`1x");
    });
    EXPECT_EQ(caller.screen_row(1), "Blue bar");
    EXPECT_EQ(caller.screen_attr(1, 1), 0x1F);
}

TEST(OutputHold, HeldTextReachesTheCallerInOnePieceAtTheNextWaitAndTheScreenAtOnce) {
    ScriptedCaller caller;
    caller.keys("k");
    caller.run([&] {
        {
            // While the hold lives, output reaches the screen at once but the caller only at the
            // next wait or when the hold ends.
            DoorOutputHold hold;
            door_write("one ");
            door_write("two");
            EXPECT_EQ(caller.transcript(), "");
            EXPECT_TRUE(caller.screen_contains("one two"));
            // A key is already waiting, so the wait returns without sleeping yet still sends the
            // held text.
            EXPECT_TRUE(door_wait_for_key_until(door_clock_ms()));  // a key waits: no sleep, still sent
            EXPECT_EQ(caller.transcript(), "one two");
            door_write(" three");
        }
        EXPECT_EQ(caller.transcript(), "one two three");
        door_write(" four");  // no hold: sent at once
        EXPECT_EQ(caller.transcript(), "one two three four");
    });
}
