/*
 * Adds amounts to stored counters without overflowing. Gold and experience give a fixed ceiling
 * when the sum leaves the int32 range, and points are clamped to the int16 range.
 */
#include "neighbour/rewards.hpp"

#include <algorithm>
#include <limits>

namespace grumbold {

namespace {

int32_t AddOrCeiling(int32_t value, int64_t amount, int32_t ceiling) {
    int64_t sum = static_cast<int64_t>(value) + amount;
    // A sum outside the range on either side gives the ceiling, while a sum inside the range is
    // returned unchanged.
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) return ceiling;
    return static_cast<int32_t>(sum);
}

}  // namespace

int32_t AddGold(int32_t gold, int64_t amount) { return AddOrCeiling(gold, amount, kGoldCeiling); }

int32_t AddExperience(int32_t experience, int64_t amount) {
    return AddOrCeiling(experience, amount, kExperienceCeiling);
}

int16_t AddPoints(int16_t value, int64_t amount) {
    int64_t sum = static_cast<int64_t>(value) + amount;
    // For example, 32767 + 1 stays 32767, and -32768 - 1 stays -32768.
    return static_cast<int16_t>(std::clamp<int64_t>(sum, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace grumbold
