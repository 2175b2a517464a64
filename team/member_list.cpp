// The member list the kick and team-mate screens share.
#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_output.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {
constexpr int kPageLines = 20;
constexpr int kLastPageLines = 17;
}  // namespace

// Returns the member slots in the order they are numbered on screen, so the slot for shown number
// n is at index n - 1. Both the kick screen and the team-mate list rely on this order.
std::vector<uint8_t> ShowMemberList(const KelvaneState& s, bool mark_leader) {
    drain_keys();
    kit::door_clear_screen();
    common::write_line_codes(common::center_text("`%" + s.team.name + " `0Player Listing", 70));
    kit::door_write_line();
    // The title and the blank line count as two lines, so the first page holds 18 members and each
    // later page holds 20.
    int lines = 2;
    std::vector<uint8_t> listed;
    for (int i = 0; i < kPlayerSlots; ++i) {
        if (!s.team.is_member(i)) continue;
        listed.push_back(static_cast<uint8_t>(i));
        std::string line = "  `%" + right_aligned(std::to_string(listed.size()), 3) + " `2" +
                           s.players[static_cast<size_t>(i)].name();
        if (mark_leader && i == s.team.leader) line += " `#";
        common::write_line_codes(line);
        if (++lines == kPageLines) {
            common::more_prompt();
            kit::door_write_line();
            lines = 0;
        }
    }
    // A last page of 17 lines or fewer gets no pause here.
    if (lines > kLastPageLines) common::more_prompt();
    return listed;
}

}  // namespace kelvane
