// The nightly draw ("/M"): draws the winning numbers of the three games,
// checks every stored ticket and mails each winner a prize the host pays
// into the winner's bank.
//
// Progress lines go to the console (the local screen, and standard output
// when that is not the terminal, for the nightly batch's log); the closing
// screen is the booth's farewell on the local screen.
//
// Every ticket is drawn exactly once and every winner paid exactly once,
// whatever ends a run in the middle. For each game the draw keeps one state
// file beside the ticket file ("lotteryN.drw"):
// - The ticket file is moved there in one rename and recreated empty (only
//   if it existed), so a caller buying meanwhile starts the next draw's
//   file. Holding tickets, the state file has not been drawn yet: a run
//   that finds one left over draws it first, with its own numbers.
// - Once drawn, the state file is replaced in one rename by the list of
//   the winners still to be mailed ("PAY", then "-" or "SENDING", then
//   their record numbers); each mail sent takes its winner off the list,
//   and the file goes when the list is empty. A run that finds a list left
//   over sends the rest and draws nothing of it again. A winner marked
//   SENDING was being mailed when a run was killed: taken as paid, never
//   paid twice. A mail that fails with an error is not marked.
// - Lines that form no ticket are drawn by nobody: they go to
//   "lotteryN.bad" for the sysop, named in the progress lines and on
//   standard error, and the other tickets are drawn as usual.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/tickets.hpp"

namespace lottery {

struct WinningNumbers {
    int32_t pick1 = 0;
    std::array<int32_t, 3> pick3{};  // distinct
    std::array<int32_t, 6> pick6{};  // distinct
    std::span<const int32_t> of(const Game& game) const;
};

// Pick 1 from 1..10; Pick 3 three distinct numbers from 1..10; Pick 6 six
// distinct numbers from 1..20; each number drawn again until it differs
// from those before it.
WinningNumbers DrawNumbers();

// A ticket wins when every one of its numbers is among the winning ones
// (repeats included), or when its first number is the house number.
bool TicketWins(const Ticket& ticket, std::span<const int32_t> winning);

// How long after moving a ticket file aside the draw waits before it reads
// it, so an append that opened the file just before the move has landed;
// what lands even later is carried over to the next draw.
inline constexpr int kSettleMs = 250;

// A winner's mail, appended without a lock and creating the file when it is
// missing: the lines, "`b" + amount (the gold the host adds to the
// player's bank on delivery) and an empty line.
void SendWinnerMail(const std::string& path, const std::vector<std::string>& lines, int32_t amount);

// A progress line on the console.
void ConsoleLine(std::string_view text);

// One run of the draw: where the files are and where progress lines go.
struct DrawRun {
    std::string program_dir;  // the ticket files
    std::string host_dir;     // the winners' mail files
    std::function<void(std::string_view)> console = ConsoleLine;
};

// Checks one game: what an earlier run left unfinished first, then the
// tickets in its file. False when the game's ticket file is missing.
bool CheckGame(const DrawRun& run, const Game& game, std::span<const int32_t> winning);

// The whole "/M" run; ends the program.
[[noreturn]] void MaintenanceRun(const DrawRun& run);

}  // namespace lottery
