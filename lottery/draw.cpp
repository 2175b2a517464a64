#include "lottery/draw.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "host/mail.hpp"
#include "kit/door_output.hpp"
#include "kit/door_session.hpp"
#include "lottery/lottery.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/random.hpp"
#include "platform/terminal.hpp"
#include "platform/val.hpp"

namespace lottery {

namespace {

struct Prize {
    const char* congratulation;  // first mail line
    int32_t amount;              // the bank line's gold
    const char* console_tail;    // after "Sending mail to player #" + record
    bool blank_line_first;       // an empty console line before the mail line
};

const Prize& prize_of(const Game& game) {
    static const Prize prizes[] = {
        {"`@Congrats!  `0You won  `$$10,000  `0gold in the Pick 1.", 10000, " for winning lottery #1.", true},
        {"`@Congrats!  `0You won  `$$100,000  `0gold in the Pick 3.", 100000, " for winning lottery #2.", false},
        {"`@Congrats!  `0You won  `$$10,000,000  `0gold in the Pick 6.", 10000000,
         " for winning the jackpot lottery #3!", false},
    };
    return prizes[game.number - 1];
}

// A number from 1..high that differs from every number in taken.
int32_t draw_distinct(int32_t high, std::span<const int32_t> taken) {
    for (;;) {
        int32_t n = plat::random(high) + 1;
        if (std::find(taken.begin(), taken.end(), n) == taken.end()) return n;
    }
}

std::string joined(std::span<const int32_t> numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

}  // namespace

void SendWinnerMail(const std::string& path, const std::vector<std::string>& lines, int32_t amount) {
    std::vector<std::string> message = lines;
    message.push_back("`b" + std::to_string(amount));
    message.push_back("");
    host::append_mail(path, message);
}

namespace {

void MailWinner(const DrawRun& run, const Game& game, int32_t record) {
    const Prize& prize = prize_of(game);
    if (prize.blank_line_first) run.console("");
    run.console("Sending mail to player #" + std::to_string(record) + prize.console_tail);
    SendWinnerMail(host::mail_file_name(run.host_dir, record),
                   {prize.congratulation, "`0It has been added to your account."}, prize.amount);
}

// ---- the state file ----

constexpr char kPayMark[] = "PAY";
constexpr char kIdle[] = "-";
constexpr char kSending[] = "SENDING";

struct PayList {
    bool sending = false;          // the first winner was being mailed
    std::vector<int32_t> winners;  // still to be mailed, in ticket order
};

// The state file as a pay list; nothing when it holds tickets.
std::optional<PayList> read_pay_list(const std::string& state) {
    std::vector<std::string> lines = plat::read_lines(state);
    if (lines.size() < 2 || lines[0] != kPayMark) return std::nullopt;
    PayList list;
    list.sending = lines[1] == kSending;
    for (size_t i = 2; i < lines.size(); ++i) {
        plat::ValResult r = plat::val(lines[i], plat::Sign::none);
        if (r.ok) list.winners.push_back(r.value);
    }
    return list;
}

// Replaces the state file with the list in one rename (or removes it when
// nobody is left to mail).
void write_pay_list(const std::string& state, const PayList& list) {
    if (list.winners.empty()) {
        plat::delete_file(state);
        return;
    }
    std::vector<std::string> lines = {kPayMark, list.sending ? kSending : kIdle};
    for (int32_t record : list.winners) lines.push_back(std::to_string(record));
    plat::rewrite_lines(state, lines);
}

// While a winner is being mailed the list says so; a mail that fails with
// an error takes the mark off again as the run unwinds, so the next run
// sends it. (If even that write fails the winner stays marked, and is not
// paid twice.)
class SendingMark {
public:
    SendingMark(const std::string& state, PayList& list) : state_(state), list_(list) {
        list_.sending = true;
        write_pay_list(state_, list_);
    }
    ~SendingMark() {
        if (!sent_) {
            list_.sending = false;
            try {
                write_pay_list(state_, list_);
            } catch (const plat::RunError&) {
                // The run already ends with the mail's error.
            }
        }
    }
    void sent() { sent_ = true; }
    SendingMark(const SendingMark&) = delete;
    SendingMark& operator=(const SendingMark&) = delete;

private:
    const std::string& state_;
    PayList& list_;
    bool sent_ = false;
};

// Mails every winner on the list, taking each off once mailed.
void pay(const DrawRun& run, const Game& game, const std::string& state, PayList list) {
    // Marked as being mailed when a run was killed: taken as paid.
    if (list.sending && !list.winners.empty()) list.winners.erase(list.winners.begin());
    list.sending = false;
    while (!list.winners.empty()) {
        {
            SendingMark mark(state, list);
            MailWinner(run, game, list.winners.front());
            mark.sent();
        }
        list.winners.erase(list.winners.begin());
        list.sending = false;
        write_pay_list(state, list);
    }
    if (plat::file_exists(state)) plat::delete_file(state);
}

// Tells the sysop about lines that form no ticket and keeps them aside.
void set_aside_bad_lines(const DrawRun& run, const Game& game, const ParsedTickets& parsed) {
    if (parsed.bad_lines == 0) return;
    std::string bad_path = run.program_dir + game.bad_file;
    plat::append_text(bad_path, parsed.bad_text);
    std::string report = std::to_string(parsed.bad_lines) + " lines of " + game.ticket_file +
                         " are no ticket; kept for the sysop in " + bad_path;
    run.console(report);
    plat::write_stderr_line("lottery: " + report);
}

// Draws the tickets of the state file: the bad lines go aside, the winners
// onto the pay list that replaces the file, and they are mailed. With
// moved_at (the tick the ticket file was moved there), the draw waits for
// appends already under way, and carries over to the ticket file what
// lands in the moved file even after it was read.
void draw_tickets(const DrawRun& run, const Game& game, std::span<const int32_t> winning,
                  const std::string& state, const std::string& tickets, std::optional<uint64_t> moved_at) {
    if (moved_at) {
        uint64_t waited = plat::clock().tick_ms() - *moved_at;
        if (waited < static_cast<uint64_t>(kSettleMs)) plat::sleep_ms(kSettleMs - static_cast<int>(waited));
    }
    // Held open, the moved file is still read after the pay list replaced it.
    plat::FileHandle moved;
    if (int code = moved.try_open(state, plat::Access::read, plat::Share::deny_none); code != 0) plat::run_error(code);
    std::optional<std::string> text = plat::read_from(moved, 0);
    if (!text) plat::run_error(plat::rte::read_past_end);
    ParsedTickets parsed = ParseTickets(*text, game);
    set_aside_bad_lines(run, game, parsed);
    PayList list;
    for (const Ticket& ticket : parsed.tickets)
        if (TicketWins(ticket, winning)) list.winners.push_back(ticket.record);
    // Drawn: from here on the file is a pay list, never drawn again.
    write_pay_list(state, list);
    // Late tickets go to the next draw, once before the mail goes out and
    // once more for what landed while it went.
    size_t carried = text->size();
    auto carry_over_late = [&] {
        if (!moved_at) return;
        std::optional<std::string> late = plat::read_from(moved, carried);
        if (!late || late->empty()) return;
        plat::append_text(tickets, *late);
        carried += late->size();
    };
    carry_over_late();
    pay(run, game, state, std::move(list));
    carry_over_late();
}

// Reports a run-time error on the console, so the nightly log tells why
// the run stopped.
void report_run_error(const DrawRun& run) {
    const plat::ExitState& state = plat::exit_state();
    if (state.runtime_error) run.console("Runtime error " + std::to_string(state.exit_code));
}

}  // namespace

std::span<const int32_t> WinningNumbers::of(const Game& game) const {
    switch (game.number) {
        case 1: return {&pick1, 1};
        case 2: return pick3;
        default: return pick6;
    }
}

WinningNumbers DrawNumbers() {
    WinningNumbers w;
    w.pick1 = plat::random(kPick1.high) + 1;
    for (size_t i = 0; i < w.pick3.size(); ++i)
        w.pick3[i] = draw_distinct(kPick3.high, std::span<const int32_t>(w.pick3.data(), i));
    for (size_t i = 0; i < w.pick6.size(); ++i)
        w.pick6[i] = draw_distinct(kPick6.high, std::span<const int32_t>(w.pick6.data(), i));
    return w;
}

bool TicketWins(const Ticket& ticket, std::span<const int32_t> winning) {
    if (!ticket.numbers.empty() && ticket.numbers.front() == kHouseNumber) return true;
    return std::all_of(ticket.numbers.begin(), ticket.numbers.end(), [&](int32_t n) {
        return std::find(winning.begin(), winning.end(), n) != winning.end();
    });
}

void ConsoleLine(std::string_view text) {
    kit::local_write_line(text);
    if (!plat::stdout_is_terminal()) plat::write_stdout(std::string(text) + "\n");
}

bool CheckGame(const DrawRun& run, const Game& game, std::span<const int32_t> winning) {
    run.console("");
    run.console("Checking for winners in lottery #" + std::to_string(game.number));
    std::string tickets = run.program_dir + game.ticket_file;
    std::string state = run.program_dir + game.aside_file;
    // What a run that ended early left: a pay list is finished, tickets it
    // had not drawn yet are drawn now.
    if (plat::file_exists(state)) {
        if (std::optional<PayList> list = read_pay_list(state))
            pay(run, game, state, std::move(*list));
        else
            draw_tickets(run, game, winning, state, tickets, std::nullopt);
    }
    if (!plat::file_exists(tickets)) return false;
    int moved = plat::try_rename_file(tickets, state);
    if (moved == plat::rte::file_not_found) return false;
    if (moved != 0) plat::run_error(moved);
    uint64_t moved_at = plat::clock().tick_ms();
    // The file existed, so it exists afterwards; a caller may have started
    // the fresh one already.
    int created = plat::try_create_new(tickets);
    if (created != 0 && created != plat::rte::file_exists) plat::run_error(created);
    draw_tickets(run, game, winning, state, tickets, moved_at);
    return true;
}

void MaintenanceRun(const DrawRun& run) {
    plat::push_exit_handler([run] { report_run_error(run); });
    kit::door_local_console();
    kit::door_clear_screen();
    run.console("Picking winners numbers...");
    run.console("");
    run.console("");
    WinningNumbers w = DrawNumbers();
    run.console("Winning number for lottery #1: " + std::to_string(w.pick1));
    run.console("");
    run.console("Winning numbers for lottery #2: " + joined(w.pick3));
    run.console("");
    run.console("Winning numbers for lottery #3: " + joined(w.pick6));
    for (const Game& game : kGames) {
        bool checked = CheckGame(run, game, w.of(game));
        // Without the Pick 6 file the run ends here, without the closing screen.
        if (!checked && game.number == kPick6.number) plat::halt(0);
    }
    Farewell();
}

}  // namespace lottery
