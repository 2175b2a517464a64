// The team module's record codecs decoded from any bytes (the first byte
// picks the team record, the allowance table or the notice). Holds: a
// record decoded and encoded again is stable byte for byte from then on
// (decode(encode(x)) == x); the allowance table and the notice, which carry
// no unused bytes, come back byte for byte from the first decoding; a team
// merged with no change of this node's is the file's record.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "team/team_records.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

template <size_t N>
std::array<uint8_t, N> take(FuzzedDataProvider& in) {
    std::array<uint8_t, N> bytes{};
    const std::vector<uint8_t> raw = in.ConsumeBytes<uint8_t>(N);
    std::copy(raw.begin(), raw.end(), bytes.begin());
    return bytes;
}

bool same(const kelvane::TeamRecord& a, const kelvane::TeamRecord& b) {
    return kelvane::encode_team(a) == kelvane::encode_team(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            const kelvane::TeamBytes file = take<kelvane::kTeamRecordSize>(in);
            const kelvane::TeamBytes once = kelvane::encode_team(kelvane::decode_team(file));
            fuzz_require(kelvane::encode_team(kelvane::decode_team(once)) == once, "a team record is stable");
            const kelvane::TeamRecord t = kelvane::decode_team(file);
            fuzz_require(t.name.size() <= kelvane::team_offset::name_max &&
                             t.password.size() <= kelvane::team_offset::password_max,
                         "strings within their fields");
            fuzz_require(std::equal(file.begin() + kelvane::team_offset::members,
                                    file.begin() + kelvane::team_offset::treasury,
                                    once.begin() + kelvane::team_offset::members),
                         "members and asleep entries are written back as read");
            const kelvane::TeamRecord other = kelvane::decode_team(take<kelvane::kTeamRecordSize>(in));
            fuzz_require(same(kelvane::merge_team(other, t, t), other), "no change of mine keeps the file's");
            break;
        }
        case 1: {
            const auto bytes = take<kelvane::kDrawTableSize>(in);
            fuzz_require(kelvane::encode_draw(kelvane::decode_draw(bytes)) == bytes, "the table comes back whole");
            break;
        }
        default: {
            const auto bytes = take<kelvane::kTeamUpdateSize>(in);
            fuzz_require(kelvane::encode_update(kelvane::decode_update(bytes)) == bytes, "a notice comes back whole");
            break;
        }
    }
    return 0;
}
