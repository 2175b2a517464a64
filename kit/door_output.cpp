/*
 * Turns text into what the caller and the local mirror receive. expand_pipe_codes cuts a text to
 * 255 bytes without splitting an escape sequence, replaces each "|XY" hex pair with a colour
 * sequence, and cuts again. door_write passes the result to send_out, which collects it while a
 * DoorOutputHold lives and a channel exists and otherwise sends it at once, and which always shows
 * it locally at once. The cursor, colour, prompt and back-tick operations build their text and go
 * through door_write, while the local_* functions draw only on the kit's screen.
 */
#include "kit/door_output.hpp"

#include "kit/door_input.hpp"
#include "kit/kit_state.hpp"
#include "platform/halt.hpp"
#include "platform/terminal.hpp"

namespace kit {

namespace {

constexpr size_t kMaxWrite = 255;

// Either case is accepted; -1 for any other byte makes expand_pipe_codes copy the bar as plain
// text.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// At most max bytes of s, cut before an escape sequence that would not end
// within them, so no caller's screen is left inside half a sequence.
std::string_view cut_whole(std::string_view s, size_t max) {
    if (s.size() <= max) return s;
    // Sequences are short: only the last few bytes before the cut can open one.
    constexpr size_t kLongestSequence = 32;
    const size_t from = max > kLongestSequence ? max - kLongestSequence : 0;
    // The scan runs backwards, so only the escape nearest the cut decides. After ESC and '[' come
    // parameter bytes 0x20-0x3F, and the sequence must reach a final byte 0x40-0x7E before max.
    // Example with max 255: ESC at 250 with "[1;3" filling 251-254 has no final byte, so 250 bytes
    // are kept. An ESC without '[' ends only if its next byte is a final byte.
    for (size_t esc = max; esc-- > from;) {
        if (s[esc] != '\x1b') continue;
        size_t i = esc + 1;
        if (i < max && s[i] == '[') {
            ++i;
            while (i < max && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
        }
        const bool ends = i < max && static_cast<unsigned char>(s[i]) >= 0x40 && static_cast<unsigned char>(s[i]) <= 0x7E;
        return s.substr(0, ends ? max : esc);
    }
    return s.substr(0, max);
}

std::string csi(int n, char command) { return "\x1b[" + std::to_string(n) + command; }

char ansi_digit(int pc_colour) { return static_cast<char>('0' + kAnsiColour[static_cast<size_t>(pc_colour & 7)]); }

// The colour sequences are appended piece by piece: they are on the path of
// every pipe code, which must stay cheap.
void append_bg(std::string& out, int colour) {
    out += "\x1b[4";
    // The double modulo keeps negative colours in range: -1 gives 7, and 8 (from "`r8") gives 0.
    out += ansi_digit(((colour % 8) + 8) % 8);
    out += 'm';
}

void append_fg_only(std::string& out, int c) {
    // Colours 8-15 are sent with bold (1), and 0-7 with a reset (0); ansi_digit then uses only the
    // low three bits of c.
    out += c >= 8 ? "\x1b[1;3" : "\x1b[0;3";
    out += ansi_digit(c);
    out += 'm';
}

void append_fg(std::string& out, int colour) {
    int c = ((colour % 16) + 16) % 16;
    append_fg_only(out, c);
    // The reset in "0;" clears the background, so it is sent again.
    if (c < 8) append_bg(out, (the_kit().screen.attr() >> 4) & 7);
}

void append_attr(std::string& out, int attr) {
    // The low nibble is the foreground and the high nibble the background, which append_bg reduces
    // to 0-7, so bit 7 has no effect. Example: 0x1F gives bright white, then background 1.
    append_fg(out, attr & 15);
    append_bg(out, (attr >> 4) & 15);
}

}  // namespace

// ---- colour sequences ------------------------------------------------------

std::string bg_sequence(int colour) {
    std::string s;
    append_bg(s, colour);
    return s;
}

std::string fg_sequence(int colour) {
    std::string s;
    append_fg(s, colour);
    return s;
}

std::string foreground_only(int colour) {
    std::string s;
    append_fg_only(s, ((colour % 16) + 16) % 16);
    return s;
}

std::string attr_sequence(int attr) {
    std::string s;
    append_attr(s, attr);
    return s;
}

std::string expand_pipe_codes(std::string_view text) {
    // Cutting first limits the scan to 255 input bytes; a text under three bytes or without a bar
    // cannot hold a code and is returned as cut.
    text = cut_whole(text, kMaxWrite);
    if (text.size() < 3 || text.find('|') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(kMaxWrite + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '|' && i + 2 < text.size()) {
            int hi = hex_digit(text[i + 1]);
            int lo = hex_digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                int value = hi * 16 + lo;
                // Values 128-255 lose their top bit: "|9F" is 159 and gives 31, the same as "|1F"
                // (bright white on blue).
                if (value >= 128) value -= 128;
                append_attr(out, value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    // Expansion makes the text longer, so the result is cut again at 255, before any colour
    // sequence that would not fit.
    out.resize(cut_whole(out, kMaxWrite).size());
    return out;
}

// ---- writing -----------------------------------------------------------------

namespace {

// One write to the caller and the local console.
void send_out(const std::string& out) {
    Kit& k = the_kit();
    // Holding needs both a channel and a live hold, so a local session sends at once; the local
    // screen is never held.
    if (k.channel && k.output_holds > 0) {
        k.held_output += out;
    } else {
        send_to_caller(out);
    }
    local_show(out);
}

}  // namespace

void door_write(std::string_view text) { send_out(expand_pipe_codes(text)); }

// The line end comes after the cut, so a long line still ends.
void door_write_line(std::string_view text) { send_out(expand_pipe_codes(text) + "\r\n"); }

DoorOutputHold::DoorOutputHold() { ++the_kit().output_holds; }

DoorOutputHold::~DoorOutputHold() {
    Kit& k = the_kit();
    // Holds nest, and only the last one to go sends what was collected.
    if (--k.output_holds == 0) send_held_output();
}

void door_newline() { door_write("\r\n"); }
void door_clear_screen() { door_write("\x1b[2J\x1b[1;1f"); }
void door_clear_eol() { door_write("\x1b[K"); }

void door_goto_column(int column) {
    // 255 columns to the left puts the cursor in column 1, then column - 1 to the right: column 10
    // sends ESC[9C. Column 1 sends no move, since ANSI reads a zero count as one.
    std::string s = "\x1b[255D";
    if (column != 1) s += csi(column - 1, 'C');
    door_write(s);
}

void door_goto_xy(int x, int y) { door_write("\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "f"); }
void door_cursor_left(int n) { door_write(csi(n, 'D')); }

void door_set_fg(int colour) {
    // The session keeps the reduced colour, so 30 is stored as 14, matching what fg_sequence
    // sends.
    the_kit().session.fg = static_cast<uint8_t>(((colour % 16) + 16) % 16);
    door_write(fg_sequence(colour));
}

void door_set_bg(int colour) {
    // Stored and sent as colour mod 8, so 8 is kept as 0.
    the_kit().session.bg = static_cast<uint8_t>(((colour % 8) + 8) % 8);
    door_write(bg_sequence(colour));
}

void door_set_attr(int attr) { door_write(attr_sequence(attr)); }

uint8_t door_current_fg() { return the_kit().session.fg; }

void door_more_prompt(std::optional<std::string_view> prompt) {
    std::string text(prompt.value_or(" |0A<|02MORE|0A>"));
    door_write(text);
    door_read_key();
    // The prompt is erased by its byte count with pipe codes included: the cursor moves back n, n
    // spaces are written, and the cursor moves back n again.
    int n = static_cast<int>(text.size());
    door_cursor_left(n);
    door_write(std::string(static_cast<size_t>(n), ' '));
    door_cursor_left(n);
}

std::string door_pad_left(std::string_view text, char fill, int width) {
    std::string s(text);
    // A negative width counts as 0 and gives an empty string. The final substr also keeps only the
    // first width characters of a longer text: "12345" at width 3 is "123", and "7" filled with
    // '0' to width 3 is "007".
    if (width < 0) width = 0;
    auto w = static_cast<size_t>(width);
    if (s.size() < w) s.insert(0, w - s.size(), fill);
    return s.substr(0, w);
}

std::string door_pad_right(std::string_view text, char fill, int width) {
    std::string s(text);
    if (width < 0) width = 0;
    auto w = static_cast<size_t>(width);
    if (s.size() < w) s.append(w - s.size(), fill);
    return s.substr(0, w);
}

// ---- back-tick codes ---------------------------------------------------------

std::optional<int> backtick_foreground(char code) {
    if (code >= '1' && code <= '9') return code - '0';
    switch (code) {
        case '0': return 10;
        case '!': return 11;
        case '@': return 12;
        case '#': return 13;
        case '$': return 14;
        case '%': return 15;
        default: return std::nullopt;
    }
}

void door_write_backtick(std::string_view text, BacktickSet set) {
    bool grumbold = set == BacktickSet::grumbold;
    bool clear_code = set != BacktickSet::runelot;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '`') {
            door_write(text.substr(i, 1));
            continue;
        }
        if (i + 1 >= text.size()) break;  // a back-tick at the very end
        // The code byte is consumed whatever it is, so an unknown code such as "`z" writes
        // nothing.
        char code = text[++i];
        if (std::optional<int> fg = backtick_foreground(code)) {
            door_set_fg(*fg);
        } else if (code == 'r') {
            if (i + 1 >= text.size()) break;
            char d = text[++i];
            if (d >= '0' && d <= '7')
                door_set_bg(d - '0');
            else if (d == '8' && grumbold)
                door_set_bg(8);
        } else if (code == 'c' && clear_code) {
            door_clear_screen();
            door_write_line("");
            door_write_line("");
        } else if (grumbold && code == '^') {
            // door_set_fg reduces 16, 20 and 30 mod 16 to 0, 4 and 14.
            door_set_fg(16);
        } else if (grumbold && code == 'b') {
            door_set_fg(20);
        } else if (grumbold && code == 'y') {
            door_set_fg(30);
        }
    }
}

// ---- local console only --------------------------------------------------------

void local_write(std::string_view text) { local_show(text); }

void local_write_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    local_show(line);
}

void local_report_line(std::string_view text) {
    local_write_line(text);
    if (!the_kit().mirror_on) plat::write_stdout(std::string(text) + "\n");
}

void local_report_fault(std::string_view program, std::string_view text) {
    local_write_line(text);
    if (!the_kit().mirror_on) plat::write_stderr_line(std::string(program) + ": " + std::string(text));
}

void local_report_run_error(std::string_view program) {
    const plat::ExitState& state = plat::exit_state();
    if (state.runtime_error) local_report_fault(program, "Runtime error " + std::to_string(state.exit_code));
}

void local_clear_screen() {
    Kit& k = the_kit();
    k.screen.clear_window();
    refresh_mirror();
}

void local_set_attr(uint8_t attr) { the_kit().screen.set_attr(attr); }
uint8_t local_attr() { return the_kit().screen.attr(); }

void local_set_fg(int colour) {
    Kit& k = the_kit();
    // The background nibble is kept and the foreground is replaced: attr 0x1E with colour 12
    // becomes 0x1C.
    k.screen.set_attr(static_cast<uint8_t>((k.screen.attr() & 0xF0) | (colour & 15)));
}

}  // namespace kit
