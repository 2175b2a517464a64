// "H" of the team options menu: the healers sell lost hit points back to
// any caller, at a price per point set by his level.
#include <algorithm>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {

// Multiplied by the caller's level to give the gold per hit point, so level 10 pays 50 gold a
// point.
constexpr int32_t kPricePerLevel = 5;

void healers_head() {
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("  `%Drakmoor -`2 Healers");
    common::write_line_codes("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
}

// The hit points the caller can pay for, never more than he lacks. A level
// of 0 or below makes healing free rather than a division by zero.
int32_t affordable_points(const host::PlayerRecord& me, int32_t price) {
    int32_t missing = me.hit_max() - me.hit_points();
    // Worked example: 120 gold at price 50 with 7 points missing gives min(2, 7) = 2 points.
    int32_t points = price > 0 ? std::min(me.gold() / price, missing) : missing;
    // Hit points above the maximum would make missing negative, and this clamps the result to 0.
    return std::max(points, 0);
}

void heal(host::PlayerRecord& me, int32_t points, int32_t price) {
    me.set_hit_points(static_cast<int16_t>(me.hit_points() + points));
    me.set_gold(me.gold() - points * price);
}

}  // namespace

void Healers(KelvaneState& s) {
    host::PlayerRecord& me = s.caller();
    // A caller at full health sees no price and no menu.
    if (me.hit_points() == me.hit_max()) {
        healers_head();
        common::write_line_codes("`0  \"You look fine to us!`0\" `2The healers say.");
        kit::door_write_line();
        common::more_prompt();
        return;
    }
    // A negative level counts as 0, so the price becomes 0 and affordable_points offers every
    // missing point.
    int32_t price = std::max<int32_t>(me.level(), 0) * kPricePerLevel;
    healers_head();
    common::write_line_codes("  `2In a smoky hut at the edge of town, an old healer looks up from his");
    common::write_line_codes("  `2simmering pots, studies your wounds and asks in a cracked voice:");
    common::write_line_codes("  `2\"What is your wish, warrior?\"");
    kit::door_write_line();
    common::write_line_codes("  (`5H`2)eal all possible");
    common::write_line_codes("  (`5C`2)ertain amount healed");
    common::write_line_codes("  (`5R`2)eturn");
    kit::door_write_line();
    common::write_line_codes("  `2Hitpoints: `0(`%" + common::format_commas(me.hit_points()) + "`2 out of `%" +
                             common::format_commas(me.hit_max()) + "`0)  `2Gold: `%" +
                             common::format_commas(me.gold()));
    common::write_line_codes("  `2It costs `%" + common::format_commas(price) + " `2gold to heal `%1 `2hitpoint.");
    kit::door_write_line();
    common::write_codes("  `2Your command, `0" + me.name() + "`2?`% ");
    char key = upper_key(kit::door_read_key());
    echo_key_line(key, "`%");
    // Worked out before the branch so that both H and C use the same cap.
    int32_t points = affordable_points(me, price);
    // H heals every affordable point at once, with no amount asked.
    if (key == 'H') {
        heal(me, points, price);
        healers_head();
        kit::door_write_line();
        common::write_line_codes("  `%" + std::to_string(points) + " `2hit points are healed!");
        kit::door_write_line();
        common::more_prompt();
    } else if (key == 'C') {
        kit::door_write_line();
        common::write_line_codes(" `2You can afford to heal `%" + std::to_string(points) + " `2hitpoints.");
        common::write_codes("  `2AMOUNT:`% ");
        // The typed amount is capped at what he can afford. The product below is taken in 64 bits
        // so a large price times points cannot overflow.
        int32_t wanted = std::min(read_amount(), points);
        if (static_cast<int64_t>(wanted) * price > me.gold()) {
            kit::door_write_line();
            common::write_line_codes("`2  Sorry, but you cannot afford that.");
            kit::door_write_line();
            common::more_prompt();
            return;
        }
        // After a certain amount is healed no message is shown. Any key other than H or C returns
        // straight to the menu.
        heal(me, wanted, price);
    }
}

}  // namespace kelvane
