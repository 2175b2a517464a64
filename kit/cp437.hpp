// Code page 437, the PC character set the game's texts use, and Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// The Unicode character a CP437 byte shows as (control bytes as their
// PC glyphs, 0 as a blank).
char32_t cp437_to_unicode(uint8_t byte);
// The CP437 byte for a Unicode character; 0 when it has none.
uint8_t unicode_to_cp437(char32_t c);

// Appends the UTF-8 encoding of c.
void append_utf8(std::string& out, char32_t c);
// Converts CP437 text to UTF-8 as a terminal shows it.
std::string cp437_to_utf8(std::string_view text);
// Converts UTF-8 text to CP437; characters without a CP437 form are dropped.
std::string utf8_to_cp437(std::string_view text);

// The length of the UTF-8 sequence a byte starts: 1 for a byte below 128,
// and for a stray continuation byte or an invalid lead (which
// utf8_to_cp437 drops).
size_t utf8_sequence_length(uint8_t lead);

// UTF-8 keys from a terminal, arriving in pieces, turned into CP437. A
// sequence split between two pieces is completed by the next one;
// characters CP437 lacks are dropped; bytes below 128 pass unchanged.
class Utf8KeyDecoder {
public:
    std::string feed(std::string_view bytes);

private:
    std::string pending_;
};

}  // namespace kit
