// "L": the caller's team mates, and the statistics of any of them.
#include "common/colour_writers.hpp"
#include "kit/door_output.hpp"
#include "team/screens.hpp"

namespace kelvane {

void ListTeamMates(KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return;
    }
    // ShowMemberList returns the player numbers in the order shown. It is shown again after every
    // stats screen and every "?", so the numbers typed always match the list on screen.
    std::vector<uint8_t> listed = ShowMemberList(s, true);
    for (;;) {
        kit::door_write_line();
        common::write_codes("`2Type a number for more info, ? for a list, or Q to quit:`% ");
        std::string answer = read_line();
        if (answer.empty() || answer[0] == 'Q' || answer[0] == 'q') return;
        if (answer[0] == '?') {
            listed = ShowMemberList(s, true);
            continue;
        }
        // The answer is 1-based and is checked against the list's size; nullopt means it does not
        // name a listed member.
        std::optional<int> number = listed_number(answer, listed.size());
        if (!number) {
            kit::door_write_line();
            common::write_line_codes("  `2Number out of range.");
            continue;
        }
        ShowStats(s.players[listed[static_cast<size_t>(*number - 1)]], s.team.name);
        listed = ShowMemberList(s, true);
    }
}

}  // namespace kelvane
