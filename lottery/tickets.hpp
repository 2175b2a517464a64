// The three games and their ticket files.
//
// A ticket file holds the tickets in the order they were bought: the
// buyer's record number on one line, then each chosen number on its own
// line, in decimal, lines ended by CR LF. The first number may be the house
// number 5837, which wins every draw.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

inline constexpr int32_t kHouseNumber = 5837;

struct Game {
    int number;               // 1, 2, 3: "lottery #<number>" on the console
    const char* ticket_file;  // in program_dir
    const char* aside_file;   // the draw's state file (draw.hpp)
    const char* bad_file;     // lines the draw found to be no ticket
    int count;                // numbers per ticket
    int32_t high;             // numbers run from 1 to high
};

inline constexpr Game kPick1{1, "lottery1.dat", "lottery1.drw", "lottery1.bad", 1, 10};
inline constexpr Game kPick3{2, "lottery2.dat", "lottery2.drw", "lottery2.bad", 3, 10};
inline constexpr Game kPick6{3, "lottery3.dat", "lottery3.drw", "lottery3.bad", 6, 20};
inline constexpr std::array<Game, 3> kGames{kPick1, kPick3, kPick6};

struct Ticket {
    int32_t record = 0;
    std::vector<int32_t> numbers;
    bool operator==(const Ticket&) const = default;
};

// True when the entered number may stand at this place of a ticket: 1 to
// the game's high number, or the house number as the first number.
bool NumberAccepted(const Game& game, size_t place, int32_t number);

// The ticket's lines as they are appended to the ticket file.
std::string TicketText(int32_t record, std::span<const int32_t> numbers);

// Appends a ticket to program_dir + the game's ticket file in one write,
// creating the file when it is missing.
void StoreTicket(const std::string& program_dir, const Game& game, int32_t record,
                 std::span<const int32_t> numbers);

// A ticket file's contents, read: the tickets, and the lines that form no
// ticket.
struct ParsedTickets {
    std::vector<Ticket> tickets;
    std::string bad_text;  // the lines that are no ticket, each ended by CR LF
    size_t bad_lines = 0;
};

// Reads the tickets of a ticket file's contents. Every ticket is a record
// line (plain decimal digits, at most 80 characters used) and the game's
// count of number lines, read in groups of that many lines. A group with a
// line that is not a whole number, and a last group cut short by the end of
// the text, is no ticket: its lines go to bad_text and the groups after it
// are read as before. Empty lines at the very end are no ticket.
ParsedTickets ParseTickets(std::string_view text, const Game& game);

}  // namespace lottery
