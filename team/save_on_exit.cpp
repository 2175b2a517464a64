// SaveOnExit: the end of every caller's visit, however it ends.
#include "common/error_report.hpp"
#include "host/info_file.hpp"
#include "host/player_file.hpp"
#include "kit/door_input.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "team/team_files.hpp"

namespace kelvane {

void delete_own_notices(const KelvaneState& s);

void SaveOnExit(KelvaneState& s) {
    // Each write is a step of its own: one that fails (a lock that stays
    // taken) is reported, and the others are still made.
    plat::run_exit_step([&] { delete_own_notices(s); });
    // Only what was loaded goes back: a visit that ended before the player
    // file was read writes no player record, and a record number beyond
    // the end of the player file is not added to it.
    plat::run_exit_step([&] {
        if (s.players_loaded && s.p < s.player_count) host::write_player(s.player_file(), s.p, s.caller(), kPlayerAccess);
    });
    // Only what this node changed in its team's record goes back, where the
    // team is now: kicks, joins, leaves, password changes and treasury moves
    // of any node reached the file when they were made, and stay.
    plat::run_exit_step([&] {
        if (s.players_loaded && s.on_team) WriteCallerTeam(s);
    });
    plat::run_exit_step([&] {
        if (s.draw_loaded) SaveCallerAllowances(s);
    });
    plat::run_exit_step([&] {
        if (!s.info_loaded) return;
        int32_t seconds = kit::door_time_left();
        host::rewrite_info_minutes(s.info_path(), seconds > 0 ? seconds / 60 : 0);
    });
    common::write_exit_report();
}

}  // namespace kelvane
