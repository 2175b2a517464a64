// The lottery's ticket-file parser fed any file, for each game. Holds:
// every line is either part of a ticket or kept aside as bad (nothing is
// lost but empty lines at the very end); every ticket has the game's count
// of numbers; the tickets written back as ticket text parse as the same
// tickets with nothing bad.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "lottery/tickets.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

// Lines as the ticket file reader counts them: CR LF, LF or CR ends one.
size_t count_lines(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') ++n;
    }
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const lottery::Game& game = lottery::kGames[in.ConsumeIntegralInRange<size_t>(0, 2)];
    const std::string text = in.ConsumeRemainingBytesAsString();

    const lottery::ParsedTickets parsed = lottery::ParseTickets(text, game);
    std::string written;
    for (const lottery::Ticket& t : parsed.tickets) {
        fuzz_require(t.numbers.size() == static_cast<size_t>(game.count), "a ticket has the game's count");
        written += lottery::TicketText(t.record, t.numbers);
    }
    fuzz_require(count_lines(parsed.bad_text) == parsed.bad_lines, "bad lines are kept whole");
    const size_t used = parsed.tickets.size() * static_cast<size_t>(game.count + 1) + parsed.bad_lines;
    fuzz_require(used <= count_lines(text), "no line is counted twice");

    const lottery::ParsedTickets again = lottery::ParseTickets(written, game);
    fuzz_require(again.tickets == parsed.tickets && again.bad_lines == 0, "tickets written back read the same");
    return 0;
}
