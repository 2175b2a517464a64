// "T" of the action menu: buying the team's doorguard dragon and paying
// for its training. The gold comes from the caller's hand; the dragon's
// values belong to the team's record. Both reach their files at the moment
// of payment, the caller's gold first.
#include <algorithm>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/lock_file.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

constexpr int32_t kDragonPrice = 10000;
constexpr int16_t kNewDragonStrength = 1;
constexpr int16_t kNewDragonEndurance = 10;
constexpr int16_t kMostStrength = 2500;
constexpr int16_t kMostEndurance = 1000;

// One kind of training: its price per hour, its session limit and which
// value it raises.
struct Training {
    int32_t price;
    int hours_max;
    int16_t most;
    int16_t TeamRecord::*value;
    const char* lines[5];
};

const Training kEndurance{
    20000,
    7,
    kMostEndurance,
    &TeamRecord::guard_endurance,
    {"  `2Your dragon will be run ragged through the forest, made to breathe fire",
     "  until his throat is raw, and taught to catch a frisbee in full flight.",
     "  Each hour of this will add `%1 `2to his endurance.",
     "  He can withstand up to `%7 `2hours in one session, and each",
     "  training hour will cost `$20,000 `2gold."}};

const Training kStrength{
    25000,
    9,
    kMostStrength,
    &TeamRecord::guard_strength,
    {"  `2Your dragon will be set to pumping iron, running cross-country and",
     "  lifting the heaviest objects you can find for him.  He can stand up to",
     "  `%nine `2hours of this in one session.  Each hour of training will cost",
     "  `$25,000 `2gold, and will increase the dragon's strength",
     "  by 1."}};

// Takes price from the caller's gold and writes his record, then lays
// `change` over the team's record in the file. When the team's record is
// gone, or change refuses (returns false), the gold is given back. Returns
// whether the change was made.
bool pay_for_team(KelvaneState& s, int32_t price, const std::function<bool(TeamRecord&)>& change) {
    host::PlayerRecord& me = s.caller();
    int32_t before = me.gold();
    me.set_gold(std::max(0, before - price));
    StoreCaller(s);
    bool made = false;
    {
        plat::FileLock lock(s.team_file(), false);
        WriteCallerTeamLocked(s, [&](TeamRecord& t) { made = change(t); });
    }
    if (!made) {
        me.set_gold(before);
        StoreCaller(s);
    }
    return made;
}

// Offers the dragon to a team without one. Returns true when the team has
// a doorguard to train afterwards.
bool buy_dragon(KelvaneState& s) {
    kit::door_write_line();
    common::write_codes("`2You do not have a doorguard!  Would you like to purchase one? [`5Y`2]:`% ");
    if (echoed_key() == 'N') return false;
    kit::door_write_line();
    common::write_line_codes("  `2A doorguard dragon will cost 10,000 gold.");
    kit::door_write_line();
    if (s.caller().gold() < kDragonPrice) {
        common::write_line_codes("  `2You can't afford this!");
        common::more_prompt();
        return false;
    }
    common::write_codes("`2Pay it? [`5Y`2]:`% ");
    if (echoed_key() == 'N') return false;
    kit::door_write_line();
    common::write_line_codes("  `2You take the dragon back to the house, to train it.");
    // A dragon bought meanwhile on another node is not bought twice.
    pay_for_team(s, kDragonPrice, [](TeamRecord& t) {
        if (t.guard_strength != 0) return false;
        t.guard_strength = kNewDragonStrength;
        t.guard_endurance = kNewDragonEndurance;
        return true;
    });
    common::more_prompt();
    kit::door_write_line();
    kit::door_clear_screen();
    return true;
}

std::string value_line(std::string_view label, int16_t value, int16_t most, std::string_view tag) {
    std::string line = std::string(label) + common::format_commas(value);
    if (value == most) line += tag;
    return line;
}

// The training screen; returns the key the caller pressed, upper-cased.
char training_screen(const KelvaneState& s) {
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("`%    Training the doorguard");
    common::write_line_codes("  `0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    common::write_line_codes("  `2Your little dragon has the heart of a watchman, but not yet the muscles.");
    common::write_line_codes("  `2A few hours of hard work each day will turn him into a guard that no");
    common::write_line_codes("  `2burglar dares to pass.");
    kit::door_write_line();
    common::write_line_codes(value_line("`0      Strength :`% ", s.team.guard_strength, kMostStrength, " `0(`2Maximum!`2)"));
    common::write_line_codes(
        value_line("`0      Endurance:`% ", s.team.guard_endurance, kMostEndurance, " `0(`2Maximum!`0)"));
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("        `2(`5T`2)rain Your Dragon");
    kit::door_write_line();
    common::write_line_codes("        `2(`5R`2)eturn to Team Menu");
    kit::door_write_line();
    command_prompt(s);
    return echoed_key();
}

void train(KelvaneState& s, const Training& kind) {
    kit::door_write_line();
    for (const char* line : kind.lines) common::write_line_codes(line);
    kit::door_write_line();
    int32_t afford = s.caller().gold() / kind.price;
    std::string most = afford > kind.hours_max ? std::to_string(kind.hours_max) : common::format_commas(afford);
    common::write_codes("`2How many hours of training will you submit him to? (`$" + most + "`0 max`2)`% ");
    int32_t hours = read_amount();
    if (afford < hours) {
        say_and_pause("  `2You can't afford it!");
    } else if (hours > kind.hours_max) {
        kit::door_write_line();
        common::write_line_codes("  `2Your dragon can't withstand that much training");
        common::write_line_codes("  at one time!");
        common::more_prompt();
    } else if (hours > 0) {
        int32_t cost = hours * kind.price;
        kit::door_write_line();
        common::write_line_codes("  `2Dragon trained! (`$" + common::format_commas(cost) + " `2gold spent!)");
        // The hours go onto the value the team's record holds now, so
        // training paid for on two nodes at once counts twice.
        pay_for_team(s, cost, [&](TeamRecord& t) {
            int16_t& value = t.*kind.value;
            value = static_cast<int16_t>(std::min<int>(value + hours, kind.most));
            return true;
        });
        common::more_prompt();
    }
}

}  // namespace

void DoorguardTraining(KelvaneState& s) {
    if (!s.on_team) {
        say_and_pause("  `2Join a Team First!");
        return;
    }
    if (s.team.guard_strength == 0 && !buy_dragon(s)) return;
    for (;;) {
        if (training_screen(s) != 'T') return;
        // Nothing the module writes ever makes the party points other than a
        // multiple of 5, so this refusal is only seen with points set by hand.
        if (s.draw.party_points[s.p] % 5 != 0) {
            say_and_pause("`2  Sorry, you've already trained it enough today!");
            return;
        }
        kit::door_write_line();
        common::write_codes("`2Train the dragon in [`0E`2]ndurance or [`0S`2]trength? [`5E`2]:`% ");
        train(s, echoed_key() == 'S' ? kStrength : kEndurance);
    }
}

}  // namespace kelvane
