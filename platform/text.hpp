// Text helpers every layer shares. Texts are CP437 bytes.
//
// Letter case of ASCII letters only: a-z and A-Z change, every other byte
// (CP437 letters above 127 included) stays as it is, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace plat {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

constexpr bool same_ignoring_case(char a, char b) { return ascii_lower(a) == ascii_lower(b); }

inline bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same_ignoring_case(a[i], b[i])) return false;
    return true;
}

// The game's texts carry back-tick colour codes ("`" and one character).
// Removes every back-tick together with the character after it (a back-tick
// at the very end goes alone); the result is cut to max.
inline std::string strip_codes(std::string_view text, size_t max = 255) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') {
            ++i;  // the code character goes with its back-tick
            continue;
        }
        out += text[i];
    }
    if (out.size() > max) out.resize(max);
    return out;
}

}  // namespace plat
