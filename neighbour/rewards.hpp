// Changes to the caller's record that must never wrap around: the game's
// ceilings for gold (2,000,000,000) and experience (220,020,020) when a sum
// would not fit in 32 bits, and the 16-bit range for the small counters.
#pragma once

#include <cstdint>

namespace grumbold {

inline constexpr int32_t kGoldCeiling = 2'000'000'000;
inline constexpr int32_t kExperienceCeiling = 220'020'020;

// gold + amount; kGoldCeiling when the sum is beyond 32 bits.
int32_t AddGold(int32_t gold, int64_t amount);
// experience + amount; kExperienceCeiling when the sum is beyond 32 bits.
int32_t AddExperience(int32_t experience, int64_t amount);
// value + amount, held to the 16-bit range (hit points, gems, strength,
// fights left).
int16_t AddPoints(int16_t value, int64_t amount);

}  // namespace grumbold
