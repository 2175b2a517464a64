/*
 * Converts code page 437 output to UTF-8 byte by byte: ASCII passes unchanged, and each high byte
 * is mapped through the kit's table.
 */
#include "tools/sandbox/terminal_text.hpp"

#include <cstdint>

#include "kit/cp437.hpp"

namespace sandbox {

std::string cp437_for_terminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto b = static_cast<uint8_t>(ch);
        if (b < 0x80)
            out += ch;
        else
            kit::append_utf8(out, kit::cp437_to_unicode(b));
    }
    return out;
}

}  // namespace sandbox
