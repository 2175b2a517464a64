// A player file of random bytes for tests of reading and writing it.
#pragma once

#include <random>
#include <string>

#include "host/player_record.hpp"

namespace host::testing {

// count records of random bytes; record i starts with byte i so records
// are told apart.
inline std::string random_players(int count, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::string bytes(static_cast<size_t>(count) * kPlayerRecordSize, '\0');
    for (char& b : bytes) b = static_cast<char>(gen() & 0xFF);
    for (int i = 0; i < count; ++i) bytes[static_cast<size_t>(i) * kPlayerRecordSize] = static_cast<char>(i);
    return bytes;
}

}  // namespace host::testing
