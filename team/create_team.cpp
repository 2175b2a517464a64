// "C": found a team. The new record is appended to the team file as the
// file is at the moment of writing, under its lock, after the name is
// checked again there: a team founded on another node while the caller
// answered the prompts is never overwritten nor named twice.
#include <algorithm>

#include "common/colour_writers.hpp"
#include "common/name_filter.hpp"
#include "common/text_helpers.hpp"
#include "host/player_file.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/lock_file.hpp"
#include "platform/text.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

constexpr int32_t kFoundingCost = 50000;

enum class Founded { done, name_taken, no_room };

std::vector<std::string> team_names(const std::vector<TeamRecord>& teams) {
    std::vector<std::string> names;
    for (const TeamRecord& t : teams) names.push_back(t.name);
    return names;
}

bool name_taken(const std::vector<std::string>& names, const std::string& name) {
    std::string wanted = plat::upper_case(name);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return plat::upper_case(n) == wanted; });
}

std::vector<std::string> read_team_names(const KelvaneState& s) {
    plat::FileLock lock(s.team_file(), false);
    return team_names(read_teams(s));
}

void say_name_taken(const std::string& name) {
    kit::door_write_line();
    common::write_line_codes("  `0" + name + " `2is already the name of an existing team!");
    kit::door_write_line();
}

void say_no_room() {
    say_and_pause("  `2There is no room for another team!");
}

struct NameAndPassword {
    std::string name;
    std::string password;
};

// The name and password loop: returns once the caller confirms them.
NameAndPassword ask_name_and_password(const std::vector<std::string>& names) {
    for (;;) {
        kit::door_write_line();
        common::write_codes("`2What will the name of the team be?`% ");
        std::string name = common::filter_name(read_line(), team_offset::name_max);
        if (name_taken(names, name)) {
            say_name_taken(name);
            continue;
        }
        common::write_codes("  `2What will the password be (8 Letters Max)?`% ");
        std::string password = printable(read_line()).substr(0, team_offset::password_max);
        kit::door_write_line();
        common::write_line_codes("  `0" + name);
        common::write_line_codes("  `2" + password);
        kit::door_write_line();
        kit::door_write_line();
        common::write_codes("  `2Is this correct? [`5N`2]:`% ");
        if (answered_yes()) return {name, password};
    }
}

// Under the team file's lock: the name checked against the file as it is
// now, the founding gold taken (and written, before the team exists), the
// team appended at the end of the file.
Founded found_team(KelvaneState& s, const NameAndPassword& chosen) {
    plat::FileLock lock(s.team_file(), false);
    std::vector<TeamRecord> teams = read_teams(s);
    if (name_taken(team_names(teams), chosen.name)) return Founded::name_taken;
    if (teams.size() >= static_cast<size_t>(kMaxTeams)) return Founded::no_room;

    TeamRecord team;
    team.leader = s.p;
    team.name = chosen.name;
    team.password = chosen.password;
    team.members[s.p] = 1;
    s.team = s.team_base = team;
    s.on_team = true;
    s.is_leader = true;
    s.team_no = static_cast<int>(teams.size());
    host::PlayerRecord& me = s.caller();
    me.set_gold(me.gold() - kFoundingCost);
    if (s.p < s.player_count) host::write_player(s.player_file(), s.p, me, kPlayerAccess);

    if (plat::file_exists(s.team_file())) {
        write_team_record(s, s.team_no, encode_team(team));
    } else {
        plat::RecordFile file(kTeamRecordSize);
        file.create(s.team_file());
        file.write(encode_team(team));
        file.close();
    }
    // Notices about the team numbers before this team's founding are not
    // its own.
    PassOverUpdatesLocked(s);
    return Founded::done;
}

}  // namespace

void CreateTeam(KelvaneState& s) {
    if (s.on_team) {
        already_on_team();
        return;
    }
    std::vector<std::string> names = read_team_names(s);
    if (names.size() >= static_cast<size_t>(kMaxTeams)) {
        say_no_room();
        return;
    }
    kit::door_write_line();
    common::write_codes("`2Costs to start a team are `%50,000 `$gold`2, for the house. [`5N`2]:`% ");
    if (!answered_yes()) return;
    if (s.caller().gold() < kFoundingCost) {
        say_and_pause("  `2You don't have enough gold!");
        return;
    }
    for (;;) {
        NameAndPassword chosen = ask_name_and_password(names);
        switch (found_team(s, chosen)) {
            case Founded::done: return;
            case Founded::no_room: say_no_room(); return;
            case Founded::name_taken:
                // Founded on another node meanwhile.
                say_name_taken(chosen.name);
                names = read_team_names(s);
                break;
        }
    }
}

}  // namespace kelvane
