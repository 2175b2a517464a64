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

// CP437 output for a caller whose terminal is UTF-8: bytes 128-255 as the
// characters they show; control bytes and ASCII stay as they are, so the
// terminal still obeys CR, LF, BS and ESC sequences.
std::string cp437_to_utf8_stream(std::string_view bytes);

// What a caller on a UTF-8 terminal types, decoded to CP437 one received
// byte at a time, so a character split over several reads comes out once,
// whole. ASCII passes as it is; a character whose CP437 form is not in
// 128-255 (none, or a control byte's glyph) is dropped, and so is a
// malformed or over-long sequence.
class Utf8Decoder {
public:
    // Appends to out the byte that `byte` completes, if any.
    void feed(uint8_t byte, std::string& out);
    // The bytes that bytes complete, a piece of keys as a terminal sends
    // them.
    std::string feed(std::string_view bytes);

private:
    char32_t code_ = 0;
    int left_ = 0;      // continuation bytes still to come
};

}  // namespace kit
