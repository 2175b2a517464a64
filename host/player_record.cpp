/*
 * Backs PlayerRecord's typed accessors. 16- and 32-bit integers and length-prefixed strings are
 * read and written at byte offsets in the record's buffer through the platform record codec.
 */
#include "host/player_record.hpp"

#include "platform/record_codec.hpp"

namespace host {

int16_t PlayerRecord::get16(size_t at) const { return plat::codec::get_i16(bytes, at); }

void PlayerRecord::set16(size_t at, int16_t v) { plat::codec::put_i16(bytes, at, v); }

int32_t PlayerRecord::get32(size_t at) const { return plat::codec::get_i32(bytes, at); }

void PlayerRecord::set32(size_t at, int32_t v) { plat::codec::put_i32(bytes, at, v); }

// area includes the length byte, so area - 1 is the most characters stored or read.
std::string PlayerRecord::get_string(size_t at, size_t area) const {
    return plat::codec::get_short_string(bytes, at, area - 1);
}

void PlayerRecord::set_string(size_t at, size_t area, std::string_view v) {
    plat::codec::put_short_string(bytes, at, area - 1, v);
}

}  // namespace host
