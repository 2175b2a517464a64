/*
 * Holds the small helpers shared by the team screens for prompts, key echo, typed input and text
 * shaping, all writing through the door kit and the colour-code writers. Typed lines always pass
 * through read_line and its 255-character cap, and numbers go through plat::val, with a failed or
 * out-of-range value becoming 0 or no value. Several helpers build on each other: not_on_team,
 * already_on_team and leads_team speak through say_and_pause, and answered_yes goes through
 * echoed_key and echo_key_line.
 */
#include <cmath>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/text.hpp"
#include "platform/val.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {
// The cap handed to the kit's line input, shared by read_line and so by read_amount.
constexpr int kLineInputMax = 255;
}  // namespace

std::string separator(int n) {
    std::string line = "`0";
    // Example: separator(2) gives "`0-=-=-", so separator(38) from menu_separator draws 77 visible
    // characters.
    for (int i = 0; i < n; ++i) line += "-=";
    return line + "-";
}

std::string menu_separator() { return separator(38); }

void screen_head(std::string_view title, std::string_view rule) {
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes(title);
    common::write_line_codes(rule);
}

char upper_key(char key) { return plat::ascii_upper(key); }

void echo_key_line(char key, std::string_view colour) {
    auto byte = static_cast<unsigned char>(key);
    std::string line(colour);
    // Same rule as printable(): the byte is compared unsigned, so bytes 128 and up are kept while
    // bytes below 32 and 127 leave only the colour prefix.
    if (byte >= 32 && byte != 127) line += upper_key(key);
    // With no colour the line goes to the kit's plain writer; with a colour it goes to the
    // colour-code writer.
    if (colour.empty())
        kit::door_write_line(line);
    else
        common::write_line_codes(line);
}

int32_t read_amount() {
    plat::ValResult v = plat::val(read_line());
    // Example: "12" gives 12, while "0", "-5" or "abc" all give 0, which callers read as nothing
    // to do.
    return v.ok && v.value >= 1 ? v.value : 0;
}

void say_and_pause(std::string_view line) {
    kit::door_write_line();
    common::write_line_codes(line);
    common::more_prompt();
}

void not_on_team() {
    say_and_pause("  `2You're not _on_ a team!");
}

void already_on_team() {
    say_and_pause("  `2You're already _on_ a team!");
}

bool leads_team(const KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return false;
    }
    if (s.is_leader) return true;
    say_and_pause("  `2You're not the leader of this team!");
    return false;
}

char echoed_key() {
    char key = kit::door_read_key();
    echo_key_line(key);
    // The echo and the return are upper-cased separately, so callers compare only with capitals.
    return upper_key(key);
}

bool answered_yes() { return echoed_key() == 'Y'; }

void command_prompt(const KelvaneState& s) { common::write_codes("  `2Your command, `0" + s.caller().name() + "`2?`% "); }

void drain_keys() {
    while (kit::door_key_waiting()) kit::door_read_key();
}

std::string read_line() { return kit::door_input_line(kLineInputMax); }

std::string printable(std::string_view text) {
    std::string kept;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) kept += c;
    }
    return kept;
}

bool same_password(std::string_view a, std::string_view b) {
    return plat::same_ignoring_case(a, b);
}

std::optional<int> listed_number(std::string_view answer, size_t count) {
    plat::ValResult v = plat::val(answer);
    // The cast to size_t comes only after value >= 1 is checked. Example with count 5: "3" gives
    // 3, while "0" or "6" give no value.
    if (!v.ok || v.value < 1 || static_cast<size_t>(v.value) > count) return std::nullopt;
    return v.value;
}

std::string right_aligned(std::string_view text, size_t width) {
    // Text longer than width gets no padding and is kept whole. Example: "abc" at width 6 gives "
    // abc".
    std::string line(text.size() < width ? width - text.size() : 0, ' ');
    return line.append(text);
}

int64_t whole_gold(double treasury) {
    // NaN and infinities show as 0.
    if (!std::isfinite(treasury)) return 0;
    // The bound stays below the int64 limit of about 9.22e18, so llround cannot overflow.
    constexpr double kShowMax = 9.0e18;
    if (treasury > kShowMax) return static_cast<int64_t>(kShowMax);
    if (treasury < -kShowMax) return -static_cast<int64_t>(kShowMax);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(treasury);
}

}  // namespace kelvane
