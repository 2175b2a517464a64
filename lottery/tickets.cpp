/*
 * Writes and reads the ticket files. StoreTicket appends one ticket as a record line followed by
 * one line per number, each ending in CR LF. ParseTickets reads a whole file back by cutting its
 * lines into fixed groups of one record line plus game.count number lines. Groups that do not
 * parse are kept as text for the caller instead of being dropped. NumberAccepted is the range
 * check for one number at a given place.
 */
#include "lottery/tickets.hpp"

#include <optional>

#include "lottery/lottery.hpp"
#include "platform/files.hpp"
#include "platform/val.hpp"

namespace lottery {

namespace {

// The record line keeps at most this many characters.
constexpr size_t kRecordTextMax = 80;

// Splits text into lines (CR LF, LF or a lone CR end a line).
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // A CR directly followed by LF ends only one line, so "a\r\n\r\n" gives "a" and "" and no
        // third line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end still counts as a line; empty text gives no lines.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A whole number on a ticket line.
std::optional<int32_t> number_line(std::string_view line) {
    plat::ValResult v = plat::val(trim_blanks(line));
    if (!v.ok) return std::nullopt;
    return v.value;
}

// The buyer's record number: it names the winner's mail file, so only a
// plain decimal number of zero or more is taken.
std::optional<int32_t> record_line(std::string_view line) {
    // The digits-only test rejects "-1", "+3", "7a" and "../x" before val sees them, so a record
    // can only name a plain numbered mail file.
    std::string_view text = trim_blanks(line.substr(0, std::min(line.size(), kRecordTextMax)));
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return number_line(text);
}

}  // namespace

bool NumberAccepted(const Game& game, size_t place, int32_t number) {
    // The house number is allowed only in the first place; every other number must lie in
    // 1..game.high.
    if (place == 0 && number == kHouseNumber) return true;
    return number >= 1 && number <= game.high;
}

std::string TicketText(int32_t record, std::span<const int32_t> numbers) {
    std::string text = std::to_string(record) + "\r\n";
    for (int32_t n : numbers) text += std::to_string(n) + "\r\n";
    return text;
}

void StoreTicket(const std::string& program_dir, const Game& game, int32_t record,
                 std::span<const int32_t> numbers) {
    plat::append_text(program_dir + game.ticket_file, TicketText(record, numbers));
}

ParsedTickets ParseTickets(std::string_view text, const Game& game) {
    std::vector<std::string_view> lines = split_lines(text);
    while (!lines.empty() && trim_blanks(lines.back()).empty()) lines.pop_back();
    ParsedTickets parsed;
    const size_t group = 1 + static_cast<size_t>(game.count);
    // Groups sit at fixed offsets and a bad line does not realign them. For Pick 3 (group 4),
    // "3,2,x,9, 4,2,7,9, 5,1" gives one bad group, one ticket for record 4, and a short bad group:
    // 6 bad lines.
    for (size_t at = 0; at < lines.size(); at += group) {
        std::span<const std::string_view> part(lines.data() + at, std::min(group, lines.size() - at));
        Ticket t;
        std::optional<int32_t> record = record_line(part[0]);
        bool whole = record.has_value() && part.size() == group;
        for (size_t i = 1; whole && i < part.size(); ++i) {
            std::optional<int32_t> n = number_line(part[i]);
            whole = n.has_value();
            if (whole) t.numbers.push_back(*n);
        }
        if (whole) {
            t.record = *record;
            parsed.tickets.push_back(std::move(t));
            continue;
        }
        // The whole failed group is kept with CR LF endings, so it can be written out as it was
        // read.
        for (std::string_view line : part) parsed.bad_text += std::string(line) + "\r\n";
        parsed.bad_lines += part.size();
    }
    return parsed;
}

}  // namespace lottery
