/*
 * Draws the damage of single strikes and fights whole duels as alternating strikes, the own
 * fighter always striking first. Each strike's damage comes from the striker's strength alone and
 * is subtracted from the target's hit points, which may go below zero. FightDuel drives the loop
 * and the caller's key choices. The strike lines are written only when run_text is given.
 */
#include "team/duel.hpp"

#include <algorithm>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/random.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {

constexpr int32_t kPowerMoveDraw = 6;

// Before every exchange of the caller's duel: the hit points and the
// choice; "R" is refused with run_text until another key attacks.
void choose_attack(const Fighter& own, const Fighter& enemy, std::string_view run_text) {
    for (;;) {
        common::write_line_codes("  `0Your Hitpoints: `2" + std::to_string(own.hit_points));
        kit::door_write_line();
        common::write_line_codes("  `0" + enemy.name + "'s Hitpoints: `2" + std::to_string(enemy.hit_points));
        kit::door_write_line();
        common::write_line_codes("  `2[`5A`2]ttack");
        common::write_line_codes("  `2[`5R`2]un");
        kit::door_write_line();
        common::write_codes("  `2Your Choice, `0" + own.name + "`2? `2[`0A`2]`% ");
        // Any key but R attacks, Enter included. R shows run_text and then shows both fighters'
        // hit points again.
        if (echoed_key() != 'R') return;
        say_and_pause(run_text);
        kit::door_write_line();
        kit::door_write_line();
    }
}

// A strike at target; shown, as the POWER MOVE mark, then before + the
// damage + after, and an empty line.
void strike(int32_t strength, Fighter& target, bool shown, const std::string& before, std::string_view after) {
    Strike hit = DrawStrike(strength);
    // The hit lands whether or not it is shown, so an unseen duel ends exactly as a shown one
    // would.
    target.hit_points -= hit.damage;
    if (!shown) return;
    if (hit.power_move) {
        common::write_line_codes("  `@**POWER MOVE**");
        kit::door_write_line();
    }
    common::write_line_codes(before + common::format_commas(hit.damage) + std::string(after));
    kit::door_write_line();
}

}  // namespace

Strike DrawStrike(int32_t strength) {
    Strike hit;
    hit.power_move = plat::random(20) == kPowerMoveDraw;
    // Worked example for strength 12: fifth is 2, so damage is 12 - 2 + 1 = 11 plus random(4),
    // then doubled on a power move. Below strength 5, fifth is 0 and the draw adds random(0). The
    // sum is taken in 64 bits.
    int32_t fifth = strength / 5;  // truncating toward zero
    int64_t damage = static_cast<int64_t>(strength) - fifth + 1 + plat::random(2 * fifth);
    if (hit.power_move) damage *= 2;
    hit.damage = static_cast<int32_t>(std::max<int64_t>(damage, 1));
    return hit;
}

bool FightDuel(Fighter& own, Fighter& enemy, std::optional<std::string_view> run_text) {
    do {
        if (run_text) {
            choose_attack(own, enemy, *run_text);
            kit::door_write_line();
        }
        const bool shown = run_text.has_value();
        strike(own.strength, enemy, shown, "  `2You hit `0" + enemy.name + "`2 for `$", "`2 hit points!");
        // A fallen enemy does not strike back, so the own fighter wins even at low hit points.
        if (enemy.hit_points < 1) break;
        strike(enemy.strength, own, shown, "  `%" + enemy.name + "`0 hits you for `$", "`0 hit points!");
    } while (own.hit_points >= 1);
    // The own fighter loses only when the enemy still stands after the loop.
    return enemy.hit_points < 1;
}

}  // namespace kelvane
