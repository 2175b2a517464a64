// Keys from the caller and the local keyboard, line input, the limits and
// the status line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// Runs the periodic check first; true when a local key is pressed or, in a
// remote session, a byte is waiting on the channel.
bool door_key_waiting();
// Waits, without using CPU and with the periodic check running, until a key
// is waiting; the key stays unread. False at once in a run where nobody can
// ever type (no session and no terminal).
bool door_wait_for_key();
// The kit's steady clock in milliseconds: it never goes back and does not
// restart at midnight. The deadlines of the timed waits below are on it;
// tests drive it with the fake clock.
uint64_t door_clock_ms();
// Waits, without using CPU and with the periodic check running, until a key
// is waiting (true; the key stays unread) or door_clock_ms() reaches
// deadline_ms (false). A key already waiting is reported even when the
// deadline has passed. For real-time screens: sleep until the next key or
// the next due tick, never poll.
bool door_wait_for_key_until(uint64_t deadline_ms);
// Waits until door_clock_ms() reaches deadline_ms, without using CPU and
// with the periodic check running, so a caller who drops or runs out of
// time is noticed meanwhile. Keys typed meanwhile stay for the next read.
void door_wait_until(uint64_t deadline_ms);
// Waits for a key (without using CPU) and returns it. In a run with no
// session and no terminal (a nightly batch) it returns CR at once.
char door_read_key();
bool door_last_key_local();
// Whether a key erases the character before the cursor: BS (8), or DEL
// (127), which most terminals send for their Backspace key.
inline bool is_backspace(char key) { return key == 8 || key == 127; }
// Simple line input of at most max characters, echoed.
std::string door_input_line(int max);
// Field editor: see the kit's documentation of the allowed keys.
std::string door_edit_field(std::string_view initial, std::string_view allowed, char mask,
                            int width, int max_length, uint8_t attr);
int32_t door_idle_seconds();
int32_t door_time_left();
bool door_is_local();

// The once-a-second check (limits, carrier, status line).
void door_periodic_check();
// The default handlers.
void door_carrier_lost();
void door_idle_timeout();
void door_time_expired();
void door_paint_status_line();

}  // namespace kit
