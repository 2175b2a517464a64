// The one codec every fixed-layout record shares: little-endian 16- and
// 32-bit signed integers and short strings (a length byte, then up to
// `max` characters) at byte offsets of a record's bytes. Decoding never
// reads past the field: a stored length beyond `max` reads as `max`
// characters. Encoding a string writes its length and characters (cut to
// `max`) and leaves the field's later bytes as they were.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat::codec {

inline int16_t get_i16(std::span<const uint8_t> b, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

inline void put_i16(std::span<uint8_t> b, size_t at, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    b[at] = static_cast<uint8_t>(u & 0xFF);
    b[at + 1] = static_cast<uint8_t>(u >> 8);
}

inline int32_t get_i32(std::span<const uint8_t> b, size_t at) {
    uint32_t u = static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                 (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    return static_cast<int32_t>(u);
}

inline void put_i32(std::span<uint8_t> b, size_t at, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

// A short string of at most max characters in a field of max + 1 bytes.
inline std::string get_short_string(std::span<const uint8_t> b, size_t at, size_t max) {
    size_t length = std::min<size_t>(b[at], max);
    auto first = b.begin() + static_cast<std::ptrdiff_t>(at + 1);
    return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

inline void put_short_string(std::span<uint8_t> b, size_t at, size_t max, std::string_view v) {
    size_t length = std::min(v.size(), max);
    b[at] = static_cast<uint8_t>(length);
    std::copy_n(v.begin(), length, b.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace plat::codec
