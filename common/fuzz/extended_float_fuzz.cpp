// The 80-bit float codec. Holds: every double survives encoding and
// decoding bit for bit (a NaN as a NaN of the same sign); ten stored bytes
// decode to what the x87 itself makes of them, rounded once to the nearest
// double (checked against long double where that is the x87 format); an
// encoded double whose bytes decode back to it is stored byte for byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/extended_float.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

uint64_t bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::array<uint8_t, common::kExtendedSize> stored{};
    const std::vector<uint8_t> raw = in.ConsumeBytes<uint8_t>(stored.size());
    std::copy(raw.begin(), raw.end(), stored.begin());

    // Any double, from the first eight bytes.
    double value;
    std::memcpy(&value, stored.data(), sizeof value);
    const double back = common::decode_extended(common::encode_extended(value));
    if (std::isnan(value))
        fuzz_require(std::isnan(back) && std::signbit(back) == std::signbit(value), "a NaN stays a NaN");
    else
        fuzz_require(bits(back) == bits(value), "a double survives the round trip");

    // Any ten stored bytes.
    const double decoded = common::decode_extended(stored);
    const unsigned exponent = (stored[8] | (stored[9] << 8)) & 0x7FFFu;
    const bool integer_bit = (stored[7] & 0x80) != 0;
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
    // The x87 rejects unnormals (integer bit clear, exponent neither 0 nor
    // the top); the codec reads them by their bits, so they are left out.
    if (exponent != 0x7FFF && (integer_bit || exponent == 0)) {
        long double x87 = 0;
        std::memcpy(&x87, stored.data(), stored.size());
        fuzz_require(bits(decoded) == bits(static_cast<double>(x87)), "decodes as the x87 rounds");
    }
#endif
    if (exponent == 0x7FFF && stored[7] == 0x80 && std::all_of(stored.begin(), stored.begin() + 7, [](uint8_t b) {
            return b == 0;
        }))
        fuzz_require(std::isinf(decoded), "an infinity stays infinite");
    // A normal number with no more than a double's 53 bits of significand
    // (the low 11 bits clear) is a double exactly.
    const bool is_double = integer_bit && exponent >= 16383 - 1022 && exponent <= 16383 + 1023 && stored[0] == 0 &&
                           (stored[1] & 0x07) == 0;
    if (is_double) fuzz_require(common::encode_extended(decoded) == stored, "a double is written back byte for byte");
    return 0;
}
