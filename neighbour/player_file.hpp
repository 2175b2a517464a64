// grumbold's access to the host's player file: sharing modes instead of a
// lock file. A read opens read/write denying nothing, a write opens
// read/write denying writes to others. An open denied by another node waits
// 500 ms and tries again, up to 1000 attempts; any other failure (or the
// last denial) writes a line end and the error line
// "  `b** `%ERROR!  Can't open player.dat file, man. `b**" to the caller and
// ends the program with the failure code.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/player_record.hpp"

namespace grumbold {

inline constexpr int kPlayerOpenAttempts = 1000;
inline constexpr int kPlayerRetryMs = 500;
// Records above this number are never read, and so never written back.
inline constexpr int32_t kPlayerRecordLimit = 154;

// False (and player untouched) when the record number is above the limit.
bool ReadPlayerRecord(std::string_view path, int32_t record, host::PlayerRecord& player);
// False (nothing written) when the record number is above the limit.
bool WritePlayerRecord(std::string_view path, int32_t record, const host::PlayerRecord& player);

}  // namespace grumbold
