// "MAINT": the nightly run that takes deleted players off their teams.
#include <array>

#include "platform/files.hpp"
#include "platform/lock_file.hpp"
#include "team/operator_runs.hpp"
#include "team/team_files.hpp"

namespace kelvane {

// The player file is read first, under its own lock, and that lock is released before the team
// file's lock is taken, so the two files are never locked at once. Each team record is then
// cleared of members whose player slot is empty.
void RunMaintenance(KelvaneState& s) {
    LoadConfig(s);

    // One flag per player slot; last is the highest slot read, and stays -1 when the player file
    // has no records.
    std::array<bool, kPlayerSlots> deleted{};
    int last = -1;
    {
        plat::FileLock lock(s.player_file(), true);
        plat::RecordFile players(host::kPlayerRecordSize);
        players.open(s.player_file(), plat::Access::read);
        host::PlayerRecord record;
        // Reading stops at kPlayerSlots or at the file's end, whichever comes first; a file of 40
        // records leaves last at 39.
        while (last + 1 < kPlayerSlots && players.record_count() > last + 1) {
            players.read(record.bytes);
            ++last;
            deleted[static_cast<size_t>(last)] = record.is_empty_slot();
        }
        players.close();
    }

    // This lock is held until the function returns, so every team read and rewrite below happens
    // under it.
    plat::FileLock lock(s.team_file(), true);
    plat::RecordFile teams(kTeamRecordSize);
    open_retried(teams, s.team_file(), plat::Access::read_write);
    // Records 0 to 149 at most.
    int64_t count = std::min<int64_t>(teams.record_count(), kPlayerSlots);
    for (int64_t t = 0; t < count; ++t) {
        TeamBytes bytes{};
        teams.seek(t);
        teams.read(bytes);
        bool changed = false;
        // Only slots up to last are checked, so a slot past the player file's end never counts as
        // deleted.
        for (int i = 0; i <= last; ++i) {
            uint8_t& member = bytes[team_offset::members + static_cast<size_t>(i)];
            if (member != 0 && deleted[static_cast<size_t>(i)]) {
                member = 0;
                changed = true;
            }
        }
        // A record with no member cleared is not written back.
        if (!changed) continue;
        // The read moved the file position past this record, so it has to seek back before writing
        // it again.
        teams.seek(t);
        teams.write(bytes);
    }
    teams.close();
}

}  // namespace kelvane
