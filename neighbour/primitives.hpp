// The screen primitives every scene and game shares: the game's colour
// codes, the more prompt, the clock in hundredths, the delay, typing a
// text out, and the lettered menus. Numbers with thousands commas are
// common::format_commas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/door_input.hpp"
#include "kit/door_output.hpp"

namespace grumbold {

// A text with the game's back-tick colour codes (grumbold's set).
void WriteCodes(std::string_view text);
// The same followed by a line end: a colour line.
void WriteCodesLine(std::string_view text);
// WriteCodes at a screen position (column, row; 1-based).
void WriteCodesAt(int column, int row, std::string_view text);

// "<MORE>" in colour 2, one key, the prompt erased, the colour as before.
void ShowMore();

// Hundredths of a second on the kit's steady clock, which does not restart
// at midnight, so ticks, steps and delays keep counting across it.
int64_t ClockHundredths();
// The kit clock time (milliseconds) at which ClockHundredths() has passed
// the given reading: the deadline of a tick due "when the clock has passed"
// it.
uint64_t PassedAt(int64_t hundredths);
// Waits until ClockHundredths() has advanced by more than n. Keys typed
// meanwhile stay for the next read.
void Delay(int n);
// Writes text one character at a time, waiting n hundredths after each.
void TypeOut(std::string_view text, int n);

// A lettered menu: writes the prompt (with colour codes), reads one key in
// upper case, takes any key that is not one of letters as the first
// (default) letter, and echoes the letter as a line and an empty line.
char Menu(std::string_view prompt, std::string_view letters);
// The key of a menu in upper case.
char ReadUpperKey();

}  // namespace grumbold
