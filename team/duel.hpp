// The duel of team battles and of the doorguard at an invaded house: the
// strike rule, and the exchange of strikes until one side falls, shown and
// steered key by key for the caller's own duel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

struct Strike {
    int32_t damage = 0;
    bool power_move = false;
};

// A strike by a fighter of strength S: Random(20) = 6 makes it a POWER
// MOVE; damage S - S div 5 + 1 + Random(2 * (S div 5)), doubled on a POWER
// MOVE, and never below 1, so every duel comes to an end.
Strike DrawStrike(int32_t strength);

struct Fighter {
    std::string name;
    int32_t strength = 0;
    int32_t hit_points = 0;
};

// Fights until one side is below 1 hit point, at least one exchange: the
// own fighter strikes, and the enemy strikes back while he still stands.
// Returns true when the own fighter won. With run_text the duel is the
// caller's: before every exchange his and the enemy's hit points and the
// attack-or-run choice ("R" shows run_text and asks again), and every
// strike, are shown; without it the duel is fought unseen.
bool FightDuel(Fighter& own, Fighter& enemy, std::optional<std::string_view> run_text);

}  // namespace kelvane
