// "E": leave the team. The caller's seat is cleared in the team file at
// once, under its lock; when the file's record then lists nobody the team
// is deleted. Whether the caller was the last member is decided by the
// file, not by this node's copy, which may not know yet of a member who
// joined on another node.
#include "common/colour_writers.hpp"
#include "kit/door_output.hpp"
#include "platform/lock_file.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

// Returns true when the team has ceased to exist.
bool leave(KelvaneState& s) {
    auto clear_seat = [&](TeamRecord& t) {
        t.members[s.p] = 0;
        t.asleep[s.p] = 0;
    };
    plat::FileLock lock(s.team_file(), false);
    int index = WriteCallerTeamLocked(s, clear_seat);
    if (index < 0) clear_seat(s.team);
    bool last = !s.team.has_members();
    if (last && index >= 0) DeleteTeam(s, index);
    PostUpdateLocked(s, kUpdateLeft, 0);
    // A leader who leaves stays named as the team's leader.
    s.on_team = false;
    s.is_leader = false;
    return last;
}

}  // namespace

void ExitTeam(KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return;
    }
    kit::door_write_line();
    common::write_codes("`2Are you sure? [`5N`2]:`% ");
    if (!answered_yes()) return;
    bool last = leave(s);
    const std::string& name = s.team.name;
    kit::door_write_line();
    common::write_line_codes("  `2You are no longer a member of `0" + name);
    if (last) {
        kit::door_write_line();
        common::write_line_codes("  `2You were the last member of `0" + name + "`2!");
        common::write_line_codes("  `0" + name + " `2has ceased to exist!");
    }
    common::more_prompt();
}

}  // namespace kelvane
