/*
 * Plays one round of the guessing game against the caller and settles the wager in the caller's
 * gold. PlayGame draws the secret number and then loops: it reads a line, takes the time, counts
 * the guess and asks judge what the guess means. win and lose print the ending and change gold
 * through the OrvtimeState they share. The hints and the seconds-left line are shown only while
 * the game goes on. number, guesses and first_guess_time must be set in that order before judge is
 * asked about any guess.
 */
#include "cave/guessing_game.hpp"

#include <limits>
#include <string>

#include "common/colour_writers.hpp"
#include "kit/door_input.hpp"
#include "platform/clock.hpp"
#include "platform/random.hpp"
#include "platform/val.hpp"

namespace orvtime {

namespace {

// The length limit handed to door_input_line for one answer line.
constexpr int kAnswerMax = 255;

// The first three outcomes end the game and the last two send the loop round again.
enum class Outcome { right, time_up, limit, too_high, too_low };

// What a guess made at `now` means. A right guess wins even after the
// deadline; a guess that is not a number counts as 0.
Outcome judge(const OrvtimeState& state, int32_t guess, int32_t now) {
    if (guess == state.number) return Outcome::right;
    // Only a negative count is late, so a guess exactly 20 seconds after the first still counts
    // with 0 left. Time is checked before the limit, so a late fifteenth guess reports Time's Up.
    if (seconds_left(state.first_guess_time, now) < 0) return Outcome::time_up;
    // guesses already includes this guess, so the fifteenth wrong guess (guesses == 15) loses
    // here.
    if (state.guesses >= kGuessLimit) return Outcome::limit;
    return guess > state.number ? Outcome::too_high : Outcome::too_low;
}

// A loss takes the wager out of gold here and nowhere else.
void lose(OrvtimeState& state, const char* reason) {
    common::write_line_codes("");
    common::write_line_codes(reason);
    common::write_line_codes("");
    common::write_line_codes("`0Orvald `2smiles softly to himself, and deposits your `$" + std::to_string(state.wager));
    common::write_line_codes("`2into his pocket.  He then sits down, and waves you away.");
    common::write_line_codes("");
    common::write_line_codes("`2You trudge out of the cave, very disappointed.  Maybe tomorrow.");
    state.player.set_gold(state.player.gold() - state.wager);
    common::more_prompt();
}

// The stake stays with the caller and only the prize is added: 100 gold with a wager of 10 ends at
// 105.
void win(OrvtimeState& state) {
    common::write_line_codes("");
    common::write_line_codes("`0Orvald `2stares at the timeglass, then at you, his eyes wide with");
    common::write_line_codes("`2surprise.  You do your best to hide the smug look on your face.");
    common::write_line_codes("");
    // The prize is computed once, so the gold added and the amount printed are the same number.
    int32_t prize = prize_for(state.wager);
    state.player.set_gold(gold_after_win(state.player.gold(), prize));
    common::write_line_codes("`%\"`0So you beat me once... Beginner's luck.  Anyway, I do play fair,");
    common::write_line_codes(" so here is the `$" + std::to_string(prize) + " `0gold I owe you.");
    common::write_line_codes("");
    common::write_line_codes("`2You think that this would be a good time to depart, before `0Orvald");
    common::write_line_codes("`2grabs his money back.  You skip home, delighted!");
    common::more_prompt();
}

}  // namespace

// Division truncates toward zero and the remainder keeps the sign, so an odd
// wager's half gains the half step away from zero.
int32_t prize_for(int32_t wager) { return wager / 2 + wager % 2; }

int32_t gold_after_win(int32_t gold, int32_t prize) {
    // The sum is taken in 64 bits so it cannot overflow before the test; for example 2147483640 +
    // 10 gives 2147483647.
    int64_t sum = static_cast<int64_t>(gold) + prize;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(sum);
}

// For example, a first guess at 10:15:45 and a guess at 10:16:00 give 15 elapsed and 5 left.
// plat::elapsed_seconds handles midnight, so 23:59:50 to 00:00:05 is also 15 elapsed.
int32_t seconds_left(int32_t first_time, int32_t now) {
    return kGuessSeconds - plat::elapsed_seconds(first_time, now);
}

void PlayGame(OrvtimeState& state) {
    // The process-wide generator is seeded from the clock's tick count at
    // its first draw, which is this one.
    state.number = plat::random(kHighestNumber) + 1;
    // The count starts again for each game, so the limit applies to this game only.
    state.guesses = 0;
    for (;;) {
        common::write_codes("`2Guess?`% ");
        plat::ValResult answer = plat::val(kit::door_input_line(kAnswerMax));
        // The time is taken after the line comes back, so the caller's typing time counts against
        // the deadline.
        int32_t now = plat::seconds_since_midnight();
        // The clock starts at the first answer, not at the first prompt.
        if (++state.guesses == 1) state.first_guess_time = now;
        // A non-number becomes 0, which is below every secret number (1 .. 1000), so it is judged
        // too low unless time or the limit ends the game first.
        switch (judge(state, answer.ok ? answer.value : 0, now)) {
            case Outcome::right:
                win(state);
                return;
            case Outcome::time_up:
                lose(state, "`2Time's Up!");
                return;
            case Outcome::limit:
                lose(state, "`2Guess Limit Exceeded!");
                return;
            case Outcome::too_high:
                common::write_line_codes("`0Too High");
                break;
            case Outcome::too_low:
                common::write_line_codes("`0Too Low");
                break;
        }
        // This uses the same now that judge used, so the count shown agrees with the judgement.
        common::write_line_codes("`2You have `$" + std::to_string(seconds_left(state.first_guess_time, now)) +
                                 " `2seconds left!");
        common::write_line_codes("");
    }
}

}  // namespace orvtime
