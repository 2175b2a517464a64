// "K": the leader kicks a member off the team. The kick reaches the team
// file at once, under its lock, and a leave notice naming the member tells
// every node, the member's own included: a member in the module on another
// node is off the team from his next key on, and no later exit of any node
// puts him back.
#include "common/colour_writers.hpp"
#include "kit/door_output.hpp"
#include "platform/lock_file.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

// True when the team's record was found and the member taken off it.
bool kick(KelvaneState& s, uint8_t victim) {
    plat::FileLock lock(s.team_file(), false);
    int index = WriteCallerTeamLocked(s, [&](TeamRecord& t) { t.members[victim] = 0; });
    s.team.members[victim] = 0;
    if (index < 0) return false;
    PostLeaveLocked(s, victim);
    return true;
}

}  // namespace

void KickOffTeam(KelvaneState& s) {
    if (!leads_team(s)) return;
    for (;;) {
        std::vector<uint8_t> listed = ShowMemberList(s, false);
        kit::door_write_line();
        common::write_codes("`2Type the number to kick off the team, ? for a list, or Q to quit:`% ");
        std::string answer = read_line();
        if (answer.empty() || answer[0] == 'Q' || answer[0] == 'q') return;
        if (answer[0] == '?') continue;
        std::optional<int> number = listed_number(answer, listed.size());
        if (!number) {
            kit::door_write_line();
            common::write_line_codes("  `2Number out of range.");
            continue;
        }
        uint8_t victim = listed[static_cast<size_t>(*number - 1)];
        if (victim == s.p) {
            say_and_pause("  `2You can't \"kill off\" yourself!  Just quit the team!");
            return;
        }
        kit::door_write_line();
        common::write_codes("`2Are you sure you wish to kick this player off`% " + s.team.name + "`2?`% ");
        if (!answered_yes()) continue;
        // No kick mail when the team itself is gone.
        if (kick(s, victim)) MailKickNotice(s, victim);
    }
}

}  // namespace kelvane
