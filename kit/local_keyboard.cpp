/*
 * Turns raw terminal bytes into PC-style key codes and hands them out one byte at a time.
 * decode_terminal_keys joins the previous call's leftover with the new bytes and emits plain bytes
 * as they are. It maps cursor and function key sequences through scan_code_of to a 0 followed by a
 * scan code, and stores a sequence cut at the end in pending. TerminalKeyboard keeps its own
 * pending bytes and key queue, and refills from standard input only when the queue is empty.
 */
#include "kit/local_keyboard.hpp"

#include "kit/cp437.hpp"
#include "platform/terminal.hpp"

namespace kit {

namespace {

constexpr char kEsc = 27;

// Scan code of a CSI or SS3 key sequence; 0 when unknown.
uint8_t scan_code_of(std::string_view params, char final) {
    switch (final) {
        case 'A': return scan::up;
        case 'B': return scan::down;
        case 'C': return scan::right;
        case 'D': return scan::left;
        case 'H': return scan::home;
        case 'F': return scan::end;
        case 'P': return scan::f1;
        case 'Q': return scan::f2;
        case 'R': return scan::f3;
        case 'S': return scan::f4;
        // '~' keys fall through to the numeric lookup below.
        case '~': break;
        default: return 0;
    }
    // The key number is what comes before any ';', so a modifier is ignored; find returns npos
    // when there is none, and substr then keeps the whole string. Example: ESC [ 5 ; 2 ~ gives
    // params "5;2", so n is "5", which is page_up.
    std::string_view n = params.substr(0, params.find(';'));
    if (n == "1" || n == "7") return scan::home;
    if (n == "2") return scan::insert;
    if (n == "3") return scan::del;
    if (n == "4" || n == "8") return scan::end;
    if (n == "5") return scan::page_up;
    if (n == "6") return scan::page_down;
    if (n == "11") return scan::f1;
    if (n == "12") return scan::f2;
    if (n == "13") return scan::f3;
    if (n == "14") return scan::f4;
    if (n == "15") return scan::f5;
    if (n == "17") return scan::f6;
    if (n == "18") return scan::f7;
    if (n == "19") return scan::f8;
    if (n == "20") return scan::f9;
    if (n == "21") return scan::f10;
    return 0;
}

}  // namespace

void decode_terminal_keys(std::string& pending, std::string_view bytes, std::deque<uint8_t>& keys) {
    // Joining makes a sequence split across calls decode as if it had arrived whole.
    std::string in = pending + std::string(bytes);
    pending.clear();
    size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<uint8_t>(in[i]);
        if (b == kEsc) {
            // An ESC that ends the input is delivered as the Escape key at once rather than kept
            // pending.
            if (i + 1 >= in.size()) {  // Escape on its own
                keys.push_back(27);
                ++i;
                continue;
            }
            char intro = in[i + 1];
            // For an ESC before anything other than '[' or 'O', Escape is emitted, and the next
            // byte is decoded on its own in the next pass.
            if (intro != '[' && intro != 'O') {
                keys.push_back(27);
                ++i;
                continue;
            }
            size_t j = i + 2;
            // Skips parameter and intermediate bytes up to the first final byte in 0x40..0x7E.
            // Example: ESC [ 1 5 ~ stops at '~' with params "15", which gives F5.
            while (j < in.size() && (static_cast<uint8_t>(in[j]) < 0x40 || static_cast<uint8_t>(in[j]) > 0x7E))
                ++j;
            if (j >= in.size()) {  // cut in the middle: wait for the rest
                pending = in.substr(i);
                return;
            }
            // An unknown sequence is consumed and yields no key.
            if (uint8_t code = scan_code_of(std::string_view(in).substr(i + 2, j - i - 2), in[j])) {
                keys.push_back(0);
                keys.push_back(code);
            }
            i = j + 1;
            continue;
        }
        // DEL (127) is delivered as backspace 8.
        if (b == 127) {
            keys.push_back(8);
            ++i;
            continue;
        }
        // A NUL (Ctrl-@) has no key of its own here: 0 starts a special
        // key, so it would take the next key for a scan code.
        if (b == 0) {
            ++i;
            continue;
        }
        if (b < 0x80) {
            keys.push_back(b);
            ++i;
            continue;
        }
        // The length comes from the lead byte; a character that runs past the input is kept whole
        // in pending.
        size_t len = utf8_sequence_length(b);
        if (i + len > in.size()) {
            pending = in.substr(i);
            return;
        }
        std::string cp = utf8_to_cp437(std::string_view(in).substr(i, len));
        for (char c : cp)
            if (c != 0) keys.push_back(static_cast<uint8_t>(c));
        i += len;
    }
}

// Descriptor 0 is standard input; -1 once the input has ended, so callers have nothing to wait on.
int TerminalKeyboard::fd() const { return ended_ ? -1 : 0; }  // standard input

void TerminalKeyboard::fill() {
    if (ended_) return;
    std::string bytes = plat::read_stdin_available(&ended_);
    // read_stdin_available sets ended_ when the input ends, and later fills then return at once.
    if (!bytes.empty() || !pending_.empty()) decode_terminal_keys(pending_, bytes, keys_);
}

bool TerminalKeyboard::key_pressed() {
    if (keys_.empty()) fill();
    return !keys_.empty();
}

uint8_t TerminalKeyboard::read_byte() {
    if (keys_.empty()) fill();
    // With nothing queued, 0 is returned; the header asks callers to check key_pressed() first.
    if (keys_.empty()) return 0;
    uint8_t b = keys_.front();
    keys_.pop_front();
    return b;
}

}  // namespace kit
