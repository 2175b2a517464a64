/*
 * Implements the shared screen helpers on top of the kit. Colour-coded writes go through
 * grumbold's backtick set. A hundredths clock is derived from the kit's millisecond clock, and
 * delays and typed-out text wait on it. Menus fold any unknown key into their default letter.
 */
#include "neighbour/primitives.hpp"
#include "platform/text.hpp"

#include <cctype>

namespace grumbold {

void WriteCodes(std::string_view text) { kit::door_write_backtick(text, kit::BacktickSet::grumbold); }

void WriteCodesLine(std::string_view text) {
    WriteCodes(text);
    kit::door_newline();
}

void WriteCodesAt(int column, int row, std::string_view text) {
    kit::door_goto_xy(column, row);
    WriteCodes(text);
}

void ShowMore() {
    uint8_t fg = kit::door_current_fg();
    kit::door_set_fg(2);
    kit::door_write("<MORE>");
    kit::door_read_key();
    // This backs over the six characters of <MORE>, blanks them with spaces, and backs over them
    // again.
    kit::door_write("\b\b\b\b\b\b      \b\b\b\b\b\b");
    kit::door_set_fg(fg);
}

int64_t ClockHundredths() { return static_cast<int64_t>(kit::door_clock_ms() / 10); }

// This is the first millisecond at which ms/10 exceeds the reading. For example, reading 133 gives
// 1340 ms; started at 1234 ms with n=10, Delay waits 106 ms.
uint64_t PassedAt(int64_t hundredths) { return static_cast<uint64_t>(hundredths + 1) * 10; }

void Delay(int n) { kit::door_wait_until(PassedAt(ClockHundredths() + n)); }

void TypeOut(std::string_view text, int n) {
    for (size_t i = 0; i < text.size(); ++i) {
        kit::door_write(text.substr(i, 1));
        Delay(n);
    }
}

char ReadUpperKey() { return plat::ascii_upper(kit::door_read_key()); }

char Menu(std::string_view prompt, std::string_view letters) {
    WriteCodes(prompt);
    char key = ReadUpperKey();
    // letters must not be empty, since its first letter is the fallback.
    if (letters.find(key) == std::string_view::npos) key = letters[0];
    kit::door_write_line(std::string_view(&key, 1));
    kit::door_write_line();
    return key;
}

}  // namespace grumbold
