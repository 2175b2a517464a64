// Whole-number conversion of decimal text: leading blanks (spaces), then,
// where the number may be negative, an optional sign, then decimal digits
// and nothing else. Out of the 32-bit signed range is not ok.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat {

struct ValResult {
    int32_t value = 0;
    bool ok = false;
};

// Whether a "+" or "-" may stand before the digits.
enum class Sign { allowed, none };

ValResult val(std::string_view text, Sign sign = Sign::allowed);

// The value, or fallback when the text is not a whole number.
int32_t val_or(std::string_view text, int32_t fallback, Sign sign = Sign::allowed);

}  // namespace plat
