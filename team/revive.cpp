// "R" of the management menu: bringing a dead team mate back to life, paid
// from the caller's gold by the mate's level.
#include <algorithm>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_output.hpp"
#include "platform/lock_file.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

constexpr int64_t kRevivePerLevel = 100000;

void alive(const host::PlayerRecord& mate) {
    say_and_pause(std::string("  `2") + (mate.sex() == host::kSexFemale ? "She" : "He") + "'s alive!");
}

// Under the player file's lock, with the mate's record as the file holds
// it now: the caller's gold is taken and written first, then the mate's
// `dead` alone is cleared and written. False (nothing paid) when the mate
// was revived meanwhile on another node.
bool pay_and_revive(KelvaneState& s, int mate_record, int64_t cost) {
    plat::FileLock lock(s.player_file(), true);
    host::PlayerRecord& mate = FreshPlayer(s, mate_record);
    if (mate.dead() != host::kDeadKilled) return false;
    host::PlayerRecord& me = s.caller();
    me.set_gold(static_cast<int32_t>(me.gold() - cost));
    StorePlayer(s, s.p);
    mate.set_dead(0);
    StorePlayer(s, mate_record);
    return true;
}

}  // namespace

void ReviveTeamMate(KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return;
    }
    // Who is dead now, not when the visit began.
    RefreshPlayers(s);
    std::vector<uint8_t> listed = ShowMemberList(s, false);
    std::string answer;
    for (;;) {
        kit::door_write_line();
        common::write_codes("`2Type a number to revive, ? for a list, or Q to quit:`% ");
        answer = read_line();
        if (answer.empty() || answer[0] == 'Q' || answer[0] == 'q') return;
        if (answer[0] != '?') break;
        listed = ShowMemberList(s, false);
    }
    std::optional<int> number = listed_number(answer, listed.size());
    if (!number) return;
    int mate_record = listed[static_cast<size_t>(*number - 1)];
    const host::PlayerRecord& mate = s.players[static_cast<size_t>(mate_record)];
    if (mate.dead() != host::kDeadKilled) {
        alive(mate);
        return;
    }
    bool female = mate.sex() == host::kSexFemale;
    // A damaged record's level below 0 costs nothing rather than paying the
    // caller.
    int64_t cost = std::max<int64_t>(mate.level(), 0) * kRevivePerLevel;
    kit::door_write_line();
    common::write_line_codes("`2It will cost `$" + common::format_commas(cost) + " `2gold to revive " +
                             (female ? "her" : "him") + ".");
    common::write_codes("  `2Pay it? [`5N`2]:`% ");
    if (!answered_yes()) return;
    kit::door_write_line();
    if (cost > s.caller().gold()) {
        common::write_line_codes("  `2You can't afford this!");
        common::more_prompt();
        return;
    }
    if (!pay_and_revive(s, mate_record, cost)) {
        alive(mate);
        return;
    }
    common::write_line_codes("  `2Revived!");
}

}  // namespace kelvane
