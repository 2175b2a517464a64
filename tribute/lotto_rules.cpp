/*
 * Rules of one game and of the day number, with no state kept between calls: a typed code is
 * checked, matched against the machine's digits, and the fee, jackpot and prize follow from the
 * caller's level, with gold sums kept within 32 bits. Day text or a counter value that fits no
 * 16-bit day ends the program through plat::run_error.
 */
#include "tribute/lotto_rules.hpp"

#include <array>
#include <limits>

#include "platform/halt.hpp"
#include "platform/val.hpp"

namespace runelot {

namespace {

// The machine's own test of a whole number: blanks (spaces) before it, an
// optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing else. A code has four characters, so no value can overflow.
bool whole_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // At most one sign, and it must come before any "$".
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool hex = i < s.size() && s[i] == '$';
    if (hex) ++i;
    if (i >= s.size()) return false;
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    return s.substr(i).find_first_not_of(digits) == std::string_view::npos;
}

}  // namespace

// The tests run in this order, so an empty entry is not called too short, and a four-character
// "12a4" reaches the number test.
CodeCheck CheckCode(std::string_view code) {
    if (code.empty()) return CodeCheck::empty;
    if (code.size() < kCodeLength) return CodeCheck::too_short;
    if (code.size() > kCodeLength) return CodeCheck::too_long;
    if (!whole_number(code)) return CodeCheck::not_a_number;
    return CodeCheck::accepted;
}

// Each machine digit takes the first unused equal character of the player's code, so each position
// counts once and order does not matter: "0007" against "7000" gives 4. A sign or "$" never
// matches, because only digits are looked for.
int CountMatches(std::string_view player_code, std::string_view machine_code) {
    std::array<bool, kCodeLength> used{};
    int matches = 0;
    for (char digit : machine_code.substr(0, kCodeLength)) {
        if (digit < '0' || digit > '9') continue;
        for (size_t i = 0; i < kCodeLength && i < player_code.size(); ++i) {
            if (!used[i] && player_code[i] == digit) {
                used[i] = true;
                ++matches;
                break;
            }
        }
    }
    return matches;
}

int32_t FeeFor(int16_t level) { return int32_t{level} * 10; }

// Level 12 starts at 20, other odd levels at 10 and other even levels at 30. Then level/2+2 tens
// are multiplied in, stopping at kJackpotCap: level 2 gives 30000, level 3 gives 10000 and level
// 12 gives 2,000,000,000.
int64_t Jackpot(int16_t level) {
    int64_t jackpot = level == 12 ? 20 : (level % 2 != 0 ? 10 : 30);
    // Pascal's div truncates toward zero, as C++ division does.
    int tens = level / 2 + 2;
    for (int i = 0; i < tens && jackpot < kJackpotCap; ++i) jackpot *= 10;
    return jackpot < kJackpotCap ? jackpot : kJackpotCap;
}

// One tenth comes off for each unmatched position: 3 matches at level 2 give 30000 / 10 = 3000.
int32_t PrizeFor(int16_t level, int matches) {
    if (matches <= 0) return 0;
    int64_t prize = Jackpot(level);
    for (int i = matches; i < static_cast<int>(kCodeLength); ++i) prize /= 10;
    return static_cast<int32_t>(prize);
}

// A sum above the int32 maximum, or one that is not positive, keeps the old gold instead of adding
// part of the prize.
int32_t GoldAfterPrize(int32_t gold, int32_t prize) {
    int64_t sum = int64_t{gold} + prize;
    if (sum > 0 && sum <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(sum);
    return gold;
}

int32_t GoldAfterFee(int32_t gold, int32_t fee) {
    int64_t rest = int64_t{gold} - fee;
    if (rest > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (rest < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rest);
}

// Blank text is day 0. When val fails, digits after at most one sign give a range-check error and
// anything else a bad-format error.
int16_t ParseDay(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    plat::ValResult day = plat::val(text.substr(first));
    // Beyond 32 bits it is still a number, just out of range.
    if (!day.ok) {
        std::string_view digits = text.substr(first);
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        plat::run_error(all_digits ? plat::rte::range_check : plat::rte::bad_numeric_format);
    }
    return DayInRange(day.value);
}

int16_t DayInRange(int32_t day) {
    if (day < std::numeric_limits<int16_t>::min() || day > std::numeric_limits<int16_t>::max())
        plat::run_error(plat::rte::range_check);
    return static_cast<int16_t>(day);
}

}  // namespace runelot
