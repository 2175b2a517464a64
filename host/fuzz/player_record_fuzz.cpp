// The host's player record decoded from any 236 bytes. Holds: every field
// written back with the value it read leaves the record byte for byte as it
// was (a string whose stored length is beyond its area reads cut to the
// area, so it is left out), and a field written changes only its own bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "host/player_record.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

namespace off = host::player_offset;

bool string_fits(const host::PlayerRecord& r, size_t at, size_t area) { return r.bytes[at] < area; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    host::PlayerRecord record;
    const std::vector<uint8_t> raw = in.ConsumeBytes<uint8_t>(host::kPlayerRecordSize);
    std::copy(raw.begin(), raw.end(), record.bytes.begin());
    const host::PlayerRecord original = record;

    if (string_fits(record, off::name, off::name_area)) record.set_name(record.name());
    if (string_fits(record, off::weapon_name, off::weapon_name_area)) record.set_weapon_name(record.weapon_name());
    if (string_fits(record, off::armor_name, off::armor_name_area)) record.set_armor_name(record.armor_name());
    record.set_hit_points(record.hit_points());
    record.set_hit_max(record.hit_max());
    record.set_fights_left(record.fights_left());
    record.set_gold(record.gold());
    record.set_bank(record.bank());
    record.set_defense(record.defense());
    record.set_strength(record.strength());
    record.set_charm(record.charm());
    record.set_level(record.level());
    record.set_dead(record.dead());
    record.set_gems(record.gems());
    record.set_experience(record.experience());
    record.set_sex(record.sex());
    record.set_lays(record.lays());
    record.set_online(record.online());
    record.set_player_class(record.player_class());
    record.set_wins(record.wins());
    for (int cls = 0; cls <= 4; ++cls) record.set_skill_uses(cls, record.skill_uses(cls));
    record.set_kills(record.kills());
    record.set_mood(record.mood());
    fuzz_require(record.bytes == original.bytes, "fields written back unchanged leave the record as it was");
    fuzz_require(record.name().size() < off::name_area && record.weapon_name().size() < off::weapon_name_area &&
                     record.armor_name().size() < off::armor_name_area,
                 "a string never reads past its area");

    // A new name (the rest of the input) and new gold touch only their own
    // bytes: the name's length byte and characters, the gold's four bytes.
    const std::string name = in.ConsumeRemainingBytesAsString();
    record.set_name(name);
    record.set_gold(static_cast<int32_t>(name.size()) * 7);
    const size_t name_end = off::name + 1 + std::min(name.size(), off::name_area - 1);
    for (size_t i = 0; i < host::kPlayerRecordSize; ++i)
        if (i >= name_end && (i < off::gold || i >= off::gold + 4))
            fuzz_require(record.bytes[i] == original.bytes[i], "a field written changes only its bytes");
    fuzz_require(record.name() == name.substr(0, off::name_area - 1), "the name reads as written, cut");
    return 0;
}
