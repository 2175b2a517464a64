#include "team/duel.hpp"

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
        char key = kit::door_read_key();
        echo_key_line(key);
        if (upper_key(key) != 'R') return;
        kit::door_write_line();
        common::write_line_codes(run_text);
        common::more_prompt();
        kit::door_write_line();
        kit::door_write_line();
    }
}

void show_power_move(const Strike& strike) {
    if (!strike.power_move) return;
    common::write_line_codes("  `@**POWER MOVE**");
    kit::door_write_line();
}

}  // namespace

Strike DrawStrike(int32_t strength) {
    Strike strike;
    strike.power_move = plat::random(20) == kPowerMoveDraw;
    int32_t fifth = strength / 5;  // truncating toward zero
    int64_t damage = static_cast<int64_t>(strength) - fifth + 1 + plat::random(2 * fifth);
    if (strike.power_move) damage *= 2;
    strike.damage = static_cast<int32_t>(std::max<int64_t>(damage, 1));
    return strike;
}

bool FightDuel(Fighter& own, Fighter& enemy, std::optional<std::string_view> run_text) {
    do {
        if (run_text) {
            choose_attack(own, enemy, *run_text);
            kit::door_write_line();
        }
        Strike hit = DrawStrike(own.strength);
        enemy.hit_points -= hit.damage;
        if (run_text) {
            show_power_move(hit);
            common::write_line_codes("  `2You hit `0" + enemy.name + "`2 for `$" + common::format_commas(hit.damage) +
                                     "`2 hit points!");
            kit::door_write_line();
        }
        if (enemy.hit_points < 1) break;
        Strike back = DrawStrike(enemy.strength);
        own.hit_points -= back.damage;
        if (run_text) {
            show_power_move(back);
            common::write_line_codes("  `%" + enemy.name + "`0 hits you for `$" + common::format_commas(back.damage) +
                                     "`0 hit points!");
            kit::door_write_line();
        }
    } while (own.hit_points >= 1);
    return enemy.hit_points < 1;
}

}  // namespace kelvane
