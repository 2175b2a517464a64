// Text to the caller and the local mirror: pipe codes, colours, cursor
// movement, and the game's back-tick colour codes.
//
// Every operation that sends something goes through door_write: one write to
// the channel (unless the session is local) and one pass through the local
// ANSI interpreter. Texts are CP437 bytes, cut to 255 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

void door_write(std::string_view text);
void door_write_line(std::string_view text = {});
void door_newline();
void door_clear_screen();
void door_clear_eol();
void door_goto_column(int column);
void door_goto_xy(int x, int y);
void door_cursor_left(int n);
void door_set_fg(int colour);
void door_set_bg(int colour);
void door_set_attr(int attr);
uint8_t door_current_fg();
// Writes the prompt (default " |0A<|02MORE|0A>"), waits for a key, then
// erases the prompt.
void door_more_prompt(std::optional<std::string_view> prompt = std::nullopt);
std::string door_pad_left(std::string_view text, char fill, int width);
std::string door_pad_right(std::string_view text, char fill, int width);

// For real-time screens that change several cells per pass: while an
// object of this class lives, what door_write sends to the caller is
// collected and sent in one piece at the next wait of the kit (for a key,
// a deadline or a delay, even one that ends at once because a key is
// waiting) and when the last such object goes. The local screen is drawn
// at once, and the caller gets the same bytes in the same order, in fewer
// sends.
class DoorOutputHold {
public:
    DoorOutputHold();
    ~DoorOutputHold();
    DoorOutputHold(const DoorOutputHold&) = delete;
    DoorOutputHold& operator=(const DoorOutputHold&) = delete;
};

// The ANSI sequences behind the colour operations (no output).
std::string fg_sequence(int colour);  // uses the local background for 0-7
// The foreground alone, "ESC[0;3Nm" or "ESC[1;3Nm" for a PC colour 0-15 (the
// "0;" of 0-7 resets the background too): for text shown outside a session.
std::string foreground_only(int colour);
std::string bg_sequence(int colour);
std::string attr_sequence(int attr);
// Pipe-code expansion of door_write (cut to 255 before and after).
std::string expand_pipe_codes(std::string_view text);

// The game's back-tick colour codes as each program knows them.
enum class BacktickSet {
    runelot,   // foreground codes and "`r0".."`r7"
    lottery,   // runelot's codes and "`c"
    grumbold,  // lottery's codes, "`r8", "`^", "`b" and "`y"
};

// The foreground colour of a back-tick code every program knows ("`1".."`9"
// -> 1-9, "`0" 10, "`!" 11, "`@" 12, "`#" 13, "`$" 14, "`%" 15).
std::optional<int> backtick_foreground(char code);

// Writes text, acting on its back-tick codes; every other character is
// written with door_write, one per call.
void door_write_backtick(std::string_view text, BacktickSet set);

// Output to the local console only (operator screens, local messages).
void local_write(std::string_view text);
void local_write_line(std::string_view text = {});
// A line the operator must see (usage texts): on the local console, and on
// standard output too while the console is not drawn on a terminal, so it
// reaches a sysop who runs the program from a script or a log.
void local_report_line(std::string_view text = {});
// A fault the sysop must hear of (a damaged file, a run-time error): on
// the local console, and on standard error while the console is not drawn
// on a terminal, so a BBS's log keeps it, with the program's name before it.
void local_report_fault(std::string_view program, std::string_view text);
// The run-time error that is ending the program, if one is, as such a
// fault: "Runtime error <code>".
void local_report_run_error(std::string_view program);
void local_clear_screen();
void local_set_attr(uint8_t attr);
uint8_t local_attr();
void local_set_fg(int colour);

}  // namespace kit
