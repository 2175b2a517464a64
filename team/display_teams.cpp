// "D": every team's members, or the ranking of all teams. The team file is
// read whole under its lock and shown after the lock is released, so a
// caller who lingers at a more prompt holds up no other node. The caller's
// own team is taken afresh from the file on the way, keeping what this node
// changed and has not written yet.
#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/lock_file.hpp"
#include "platform/text.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

constexpr int kListPageLines = 20;
constexpr int kRankingPageLines = 17;
constexpr size_t kRankingNameWidth = 25;
constexpr size_t kRankingNumberWidth = 14;

std::vector<TeamRecord> read_and_refresh(KelvaneState& s) {
    plat::FileLock lock(s.team_file(), false);
    std::vector<TeamRecord> teams = read_teams(s);
    if (s.on_team) {
        int index = LocateTeam(s);
        if (index >= 0) RefreshCallerTeam(s, teams[static_cast<size_t>(index)]);
        PassOverUpdatesLocked(s);
    }
    return teams;
}

void show_list(const KelvaneState& s, const std::vector<TeamRecord>& teams) {
    for (const TeamRecord& team : teams) {
        kit::door_clear_screen();
        common::write_line_codes("                 `%Player List of `0" + team.name);
        kit::door_write_line();
        int shown = 0;
        for (int i = 0; i < kPlayerSlots; ++i) {
            if (!team.is_member(i)) continue;
            std::string name = s.players[static_cast<size_t>(i)].name();
            common::write_line_codes("`2    " + name + (i == team.leader ? " `#*" : ""));
            if (++shown % kListPageLines == 0) {
                kit::door_write_line();
                common::more_prompt();
                kit::door_write_line();
            }
        }
        common::more_prompt();
    }
}

// The name cut to 25 characters, then blanks up to 25 visible ones.
std::string ranking_name(const std::string& name) {
    std::string cut = name.substr(0, kRankingNameWidth);
    size_t visible = plat::strip_codes(cut).size();
    return cut.append(kRankingNameWidth - visible, ' ');
}

std::string ranking_number(double value) {
    return right_aligned(common::format_commas(whole_gold(value)), kRankingNumberWidth);
}

void show_ranking(const KelvaneState& s, const std::vector<TeamRecord>& teams) {
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("`%                        Total Team Rankings");
    kit::door_write_line();
    common::write_line_codes("`2       Team Name                       Treasury            Total Experience");
    std::string rule = "`0  ";
    for (int i = 0; i < 37; ++i) rule += "-=";
    common::write_line_codes(rule + "-");
    for (size_t n = 1; n <= teams.size(); ++n) {
        const TeamRecord& team = teams[n - 1];
        double experience = 0;
        for (int i = 0; i < kPlayerSlots; ++i)
            if (team.is_member(i)) experience += s.players[static_cast<size_t>(i)].experience();
        common::write_line_codes("`0    " + ranking_name(team.name) + "   `5" + ranking_number(team.treasury) +
                                 "`%              " + ranking_number(experience));
        if (n % kRankingPageLines == 0) {
            common::more_prompt();
            kit::door_write_line();
        }
    }
    common::more_prompt();
}

}  // namespace

void DisplayTeams(KelvaneState& s) {
    if (!plat::file_exists(s.team_file())) {
        say_and_pause("  `2  No teams exist!");
        return;
    }
    kit::door_write_line();
    common::write_codes("`2[`5L`2]ist or [`5R`2]ank?`% ");
    switch (echoed_key()) {
        case 'L': show_list(s, read_and_refresh(s)); break;
        case 'R':
        case 'Q': show_ranking(s, read_and_refresh(s)); break;
        default: break;
    }
}

}  // namespace kelvane
