// "J": join a team with its password. The joined record is read, changed
// and written at once under the team file's lock, found again by name, so
// a team renumbered or a password changed on another node since the list
// was drawn is the one the caller joins, with the password it has now.
#include "common/colour_writers.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/lock_file.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

enum class Joined { done, wrong_password, gone };

void say_no_teams() {
    say_and_pause("  `2  No teams exist!");
}

// The list loop: the number of the team chosen (from 1), or nothing when
// the caller leaves with an empty line.
std::optional<int> choose_team(const std::vector<TeamRecord>& teams) {
    for (;;) {
        kit::door_clear_screen();
        common::write_line_codes("`%                           Teams Available");
        kit::door_write_line();
        for (size_t i = 1; i <= teams.size(); ++i) {
            common::write_line_codes("  `#" + right_aligned(std::to_string(i), 3) + " `0" + teams[i - 1].name);
            if (i % 20 == 0) {
                common::more_prompt();
                kit::door_write_line();
            }
        }
        kit::door_write_line();
        common::write_codes("`2What team would you like to join? (? - List, Blank to Quit)`% ");
        std::string answer = read_line();
        if (answer.empty()) return std::nullopt;
        if (std::optional<int> number = listed_number(answer, teams.size())) return number;
    }
}

// The index of the listed team in the file as it is now: at its listed
// number if it is still there, else wherever its name is; -1 when gone.
int find_listed(const std::vector<TeamRecord>& now, int listed_index, const std::string& name) {
    if (listed_index < static_cast<int>(now.size()) && now[static_cast<size_t>(listed_index)].name == name)
        return listed_index;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].name == name) return static_cast<int>(i);
    return -1;
}

Joined join(KelvaneState& s, int listed_index, const std::string& name, const std::string& password) {
    plat::FileLock lock(s.team_file(), false);
    std::vector<TeamRecord> now = read_teams(s);
    int index = find_listed(now, listed_index, name);
    if (index < 0) return Joined::gone;
    TeamRecord team = now[static_cast<size_t>(index)];
    if (!same_password(password, team.password)) return Joined::wrong_password;
    team.members[s.p] = 1;
    team.asleep[s.p] = 0;
    write_team_record(s, index, encode_team(team));
    s.team = s.team_base = team;
    s.on_team = true;
    s.team_no = index;
    // The record just read holds every earlier notice's change; the join
    // is posted after it reached the file.
    PassOverUpdatesLocked(s);
    PostUpdateLocked(s, kUpdateJoined, 0);
    return Joined::done;
}

}  // namespace

void JoinTeam(KelvaneState& s) {
    if (s.on_team) {
        already_on_team();
        return;
    }
    std::vector<TeamRecord> teams;
    {
        plat::FileLock lock(s.team_file(), false);
        teams = read_teams(s);
    }
    if (teams.empty()) {
        say_no_teams();
        return;
    }
    std::optional<int> number = choose_team(teams);
    if (!number) return;
    const std::string name = teams[static_cast<size_t>(*number - 1)].name;
    common::write_codes("`2Please enter the password for `0" + name + "`2: `%");
    std::string password = printable(read_line());
    kit::door_write_line();
    switch (join(s, *number - 1, name, password)) {
        case Joined::done:
            common::write_line_codes("  `2Congratulations!  You're now a member of `0" + name + "`2!");
            break;
        case Joined::wrong_password: common::write_line_codes("  `2Sorry - Wrong Password!"); break;
        case Joined::gone: common::write_line_codes("  `0" + name + " `2no longer exists!"); break;
    }
    common::more_prompt();
}

}  // namespace kelvane
