// The three real-time games and the key reader they share. Each game is a
// loop that sleeps until the next key or the next due tick (never polls),
// writes only the cells that changed, and keeps score in the caller's
// record in memory.
#pragma once

#include "neighbour/grumbold_state.hpp"

namespace grumbold {

// What ArcadeKey returns besides ordinary keys.
namespace arcade {
inline constexpr int left = 129;
inline constexpr int right = 130;
inline constexpr int up = 131;
inline constexpr int down = 132;
inline constexpr int ctrl_t = 133;  // no game uses it
inline constexpr int none = 124;    // no key was waiting
}  // namespace arcade

// The next key without waiting: arrow keys (ESC [ A-D or ESC K/M/H/P from
// the caller, the cursor keys of the local keyboard), the keypad digits
// 8, 4, 2, 6 and Ctrl-E, Ctrl-S, Ctrl-D, Ctrl-X as the four directions;
// arcade::none when no key is waiting.
int ArcadeKey();

// "HAVING FUN AT GRUMBOLD'S": running from Grumbold through his house,
// picking up his gold; then the more prompt.
void Chase(GrumboldState& state);
// "A HAIRY PREDICAMENT": throwing hairs at the flying wig; ends in its
// epilogue.
void WigDuel(GrumboldState& state);
// "THE BASEMENT": opening chests while Grumbold is not looking.
void Basement(GrumboldState& state);

}  // namespace grumbold
