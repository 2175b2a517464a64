/*
 * Converts the team module's binary records to and from their structs, field by field at fixed
 * byte offsets through the platform codec: the team record, the allowance table and the notice.
 * Both directions of each record use the same offsets, so a decode followed by an encode gives
 * back the same fields. The treasury passes only through team_bytes_treasury and
 * set_team_bytes_treasury, which both the whole-record codec and direct byte edits use. merge_team
 * joins three decoded copies of one team so that only the fields this node changed override the
 * file's.
 */
#include "team/team_records.hpp"

#include <algorithm>

#include "common/extended_float.hpp"
#include "platform/record_codec.hpp"

namespace kelvane {

using plat::codec::get_i16;
using plat::codec::get_i32;
using plat::codec::get_short_string;
using plat::codec::put_i16;
using plat::codec::put_i32;
using plat::codec::put_short_string;

bool TeamRecord::has_members() const {
    return std::any_of(members.begin(), members.end(), [](uint8_t m) { return m != 0; });
}

int TeamRecord::member_count() const {
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](uint8_t m) { return m != 0; }));
}

// The treasury goes through team_bytes_treasury so this decode and direct reads of the bytes agree
// on the value.
TeamRecord decode_team(std::span<const uint8_t, kTeamRecordSize> bytes) {
    TeamRecord t;
    t.leader = bytes[team_offset::leader];
    t.name = get_short_string(bytes, team_offset::name, team_offset::name_max);
    t.password = get_short_string(bytes, team_offset::password, team_offset::password_max);
    std::copy_n(bytes.begin() + team_offset::members, kPlayerSlots, t.members.begin());
    std::copy_n(bytes.begin() + team_offset::asleep, kPlayerSlots, t.asleep.begin());
    t.treasury = team_bytes_treasury(bytes);
    t.guard_strength = get_i16(bytes, team_offset::guard_strength);
    t.guard_endurance = get_i16(bytes, team_offset::guard_endurance);
    return t;
}

TeamBytes encode_team(const TeamRecord& t) {
    // The array starts all zero, so any byte no put below writes stays 0 in the written record.
    TeamBytes b{};
    b[team_offset::leader] = t.leader;
    put_short_string(b, team_offset::name, team_offset::name_max, t.name);
    put_short_string(b, team_offset::password, team_offset::password_max, t.password);
    std::copy(t.members.begin(), t.members.end(), b.begin() + team_offset::members);
    std::copy(t.asleep.begin(), t.asleep.end(), b.begin() + team_offset::asleep);
    set_team_bytes_treasury(b, t.treasury);
    put_i16(b, team_offset::guard_strength, t.guard_strength);
    put_i16(b, team_offset::guard_endurance, t.guard_endurance);
    return b;
}

// The subspan is fixed at compile time: the 80-bit value takes bytes 341 to 350, ending just
// before guard_strength at 351.
double team_bytes_treasury(std::span<const uint8_t, kTeamRecordSize> bytes) {
    return common::decode_extended(bytes.subspan<team_offset::treasury, common::kExtendedSize>());
}

void set_team_bytes_treasury(std::span<uint8_t, kTeamRecordSize> bytes, double treasury) {
    common::encode_extended(treasury, bytes.subspan<team_offset::treasury, common::kExtendedSize>());
}

bool team_bytes_has_members(std::span<const uint8_t, kTeamRecordSize> bytes) {
    auto members = bytes.subspan<team_offset::members, kPlayerSlots>();
    return std::any_of(members.begin(), members.end(), [](uint8_t m) { return m != 0; });
}

namespace {

// A field that differs from base is this node's change. For example, with base leader 5 and file
// leader 7, mine 5 gives 7 and mine 9 gives 9.
template <typename T>
T changed_or(const T& mine, const T& base, const T& file) {
    return mine != base ? mine : file;
}

}  // namespace

TeamRecord merge_team(const TeamRecord& file, const TeamRecord& base, const TeamRecord& mine) {
    // Starting from the file's copy keeps its treasury, which is never merged.
    TeamRecord t = file;
    t.leader = changed_or(mine.leader, base.leader, file.leader);
    t.name = changed_or(mine.name, base.name, file.name);
    t.password = changed_or(mine.password, base.password, file.password);
    // Each entry is merged on its own, so two nodes that changed different members' entries both
    // keep their change.
    for (size_t i = 0; i < kPlayerSlots; ++i) {
        t.members[i] = changed_or(mine.members[i], base.members[i], file.members[i]);
        t.asleep[i] = changed_or(mine.asleep[i], base.asleep[i], file.asleep[i]);
    }
    t.guard_strength = changed_or(mine.guard_strength, base.guard_strength, file.guard_strength);
    t.guard_endurance = changed_or(mine.guard_endurance, base.guard_endurance, file.guard_endurance);
    return t;
}

DrawTable decode_draw(std::span<const uint8_t, kDrawTableSize> bytes) {
    DrawTable d;
    // The 150 int32 values fill bytes 0 to 599, invasions_left fills 600 to 749 and party_points
    // fills 750 to 899: 900 bytes in all.
    for (size_t i = 0; i < kPlayerSlots; ++i) d.withdraw_left[i] = get_i32(bytes, 4 * i);
    std::copy_n(bytes.begin() + 600, kPlayerSlots, d.invasions_left.begin());
    std::copy_n(bytes.begin() + 750, kPlayerSlots, d.party_points.begin());
    return d;
}

std::array<uint8_t, kDrawTableSize> encode_draw(const DrawTable& d) {
    std::array<uint8_t, kDrawTableSize> b{};
    for (size_t i = 0; i < kPlayerSlots; ++i) put_i32(b, 4 * i, d.withdraw_left[i]);
    std::copy(d.invasions_left.begin(), d.invasions_left.end(), b.begin() + 600);
    std::copy(d.party_points.begin(), d.party_points.end(), b.begin() + 750);
    return b;
}

// Layout: kind at 0, player at 1, amount at 2 to 5, on_team at 6, team at 7 and seen at 8 to 157,
// giving the 158 bytes.
TeamUpdate decode_update(std::span<const uint8_t, kTeamUpdateSize> bytes) {
    TeamUpdate u;
    u.kind = bytes[0];
    u.player = bytes[1];
    u.amount = get_i32(bytes, 2);
    u.on_team = bytes[6];
    u.team = bytes[7];
    std::copy_n(bytes.begin() + 8, kPlayerSlots, u.seen.begin());
    return u;
}

std::array<uint8_t, kTeamUpdateSize> encode_update(const TeamUpdate& u) {
    std::array<uint8_t, kTeamUpdateSize> b{};
    b[0] = u.kind;
    b[1] = u.player;
    put_i32(b, 2, u.amount);
    b[6] = u.on_team;
    b[7] = u.team;
    std::copy(u.seen.begin(), u.seen.end(), b.begin() + 8);
    return b;
}

}  // namespace kelvane
