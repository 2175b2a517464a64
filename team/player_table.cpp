// The table of all players while other nodes change the player file: taken
// afresh before a battle, and other players' records re-read under the
// player file's lock before a fight or an invasion changes them, so what
// other nodes wrote meanwhile is kept.
#include <algorithm>

#include "host/player_file.hpp"
#include "platform/lock_file.hpp"
#include "team/team_files.hpp"

namespace kelvane {

void RefreshPlayers(KelvaneState& s) {
    std::vector<host::PlayerRecord> loaded = host::read_players(s.player_file(), host::kMaxPlayers, kLockedPlayerAccess);
    int count = static_cast<int>(std::min<size_t>(loaded.size(), kPlayerSlots));
    for (int i = 0; i < count; ++i)
        if (i != s.p) s.players[static_cast<size_t>(i)] = loaded[static_cast<size_t>(i)];
    // Players the host added since the visit began join the table.
    s.player_count = std::max(s.player_count, count);
}

host::PlayerRecord& FreshPlayer(KelvaneState& s, int record) {
    auto& slot = s.players[static_cast<size_t>(record)];
    if (record != s.p) host::read_player(s.player_file(), record, slot, kPlayerAccess);
    return slot;
}

void StorePlayer(const KelvaneState& s, int record) {
    if (record >= s.player_count) return;
    host::write_player(s.player_file(), record, s.players[static_cast<size_t>(record)], kPlayerAccess);
}

void StoreCaller(const KelvaneState& s) {
    plat::FileLock lock(s.player_file(), true);
    StorePlayer(s, s.p);
}

}  // namespace kelvane
