/*
 * Parses leading spaces, an optional sign and decimal digits into a 64-bit total, and only then
 * narrows the result to 32 bits.
 */
#include "platform/val.hpp"

namespace plat {

ValResult val(std::string_view s, Sign sign) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (sign == Sign::allowed && i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Text that is empty, all blanks or only a sign returns the default result, which has ok
    // false.
    if (i >= s.size()) return {};
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return {};
        v = v * 10 + (c - '0');
        // 2147483648 is the largest magnitude any int32 reaches, as -2147483648. Stopping as soon
        // as the total passes it keeps v small however many digits follow.
        if (v > 2'147'483'648LL) return {};
    }
    if (negative) v = -v;
    // This rejects +2147483648, which the loop allowed for the sake of the negative case.
    if (v > INT32_MAX || v < INT32_MIN) return {};
    return {static_cast<int32_t>(v), true};
}

int32_t val_or(std::string_view text, int32_t fallback, Sign sign) {
    ValResult r = val(text, sign);
    return r.ok ? r.value : fallback;
}

}  // namespace plat
