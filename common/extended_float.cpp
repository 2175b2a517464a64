#include "common/extended_float.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace common {

namespace {

constexpr int kBias = 16383;
constexpr unsigned kMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
// The exponent of double's smallest normal number and of its smallest step.
constexpr int kDoubleMinExponent = -1022;
constexpr int kDoubleStepExponent = -1074;

// v / 2^drop rounded to nearest, ties to even (0 < drop < 64).
uint64_t round_shift(uint64_t v, int drop) {
    uint64_t q = v >> drop;
    uint64_t rest = v & ((uint64_t{1} << drop) - 1);
    uint64_t half = uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    return q;
}

// The same for drop >= 64: 1 only when v is more than half of 2^64.
uint64_t round_away_64(uint64_t v, int drop) { return drop == 64 && v > kIntegerBit ? 1 : 0; }

}  // namespace

double decode_extended(std::span<const uint8_t, kExtendedSize> bytes) {
    uint64_t significand = 0;
    for (size_t i = 8; i-- > 0;) significand = (significand << 8) | bytes[i];
    unsigned top = static_cast<unsigned>(bytes[8]) | (static_cast<unsigned>(bytes[9]) << 8);
    bool negative = (top & 0x8000u) != 0;
    unsigned exponent = top & kMaxExponent;
    double sign = negative ? -1.0 : 1.0;

    if (exponent == kMaxExponent) {
        if (significand == kIntegerBit) return sign * std::numeric_limits<double>::infinity();
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    }
    if (significand == 0) return sign * 0.0;
    // Value = significand * 2^(e - bias - 63), denormals counting as e = 1;
    // an unnormal (integer bit clear) is taken for what its bits say.
    int e = exponent == 0 ? 1 : static_cast<int>(exponent);
    int scale = e - kBias - 63;
    int leading = 63 - std::countl_zero(significand);
    if (leading + scale >= kDoubleMinExponent) {
        // A normal double (or beyond): the conversion rounds to 53 bits
        // once, and the scaling is exact or overflows to infinity.
        return sign * std::ldexp(static_cast<double>(significand), scale);
    }
    // Below double's normal range the result keeps only the bits down to
    // its smallest step, 2^-1074: round to those once, to nearest even, so
    // that no second rounding follows in the scaling.
    int drop = kDoubleStepExponent - scale;
    if (drop > 0) significand = drop >= 64 ? round_away_64(significand, drop) : round_shift(significand, drop);
    return sign * std::ldexp(static_cast<double>(significand), std::max(scale, kDoubleStepExponent));
}

void encode_extended(double value, std::span<uint8_t, kExtendedSize> out) {
    bool negative = std::signbit(value);
    uint64_t significand = 0;
    unsigned exponent = 0;
    if (std::isnan(value)) {
        exponent = kMaxExponent;
        significand = kIntegerBit | (kIntegerBit >> 1);
    } else if (std::isinf(value)) {
        exponent = kMaxExponent;
        significand = kIntegerBit;
    } else if (value != 0.0) {
        // value = f * 2^exp with 0.5 <= |f| < 1; every double (denormals
        // too) is a normal extended number.
        int exp = 0;
        double f = std::frexp(std::fabs(value), &exp);
        // f * 2^64 is an integer below 2^64 (f has at most 53 bits); take it
        // in two 32-bit halves to stay exact.
        double high_part = std::ldexp(f, 32);
        double high = std::floor(high_part);
        double low = std::ldexp(high_part - high, 32);
        significand = (static_cast<uint64_t>(high) << 32) | static_cast<uint64_t>(low);
        exponent = static_cast<unsigned>(exp - 1 + kBias);
    }
    for (size_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(significand >> (8 * i));
    unsigned top = exponent | (negative ? 0x8000u : 0u);
    out[8] = static_cast<uint8_t>(top & 0xFF);
    out[9] = static_cast<uint8_t>(top >> 8);
}

std::array<uint8_t, kExtendedSize> encode_extended(double value) {
    std::array<uint8_t, kExtendedSize> out{};
    encode_extended(value, std::span<uint8_t, kExtendedSize>(out));
    return out;
}

}  // namespace common
