/*
 * Screens and input for a visit up to the guessing: the closed cave, the walk in with Orvald's
 * offer, and the wager prompt. EnterCave reports whether the caller agreed without touching any
 * state. AskWager marks the day used before it reads any answer. Text goes out with colour codes
 * through the common writers, and keys come in through the door kit.
 */
#include "cave/visit.hpp"

#include <string>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "host/player_record.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/text.hpp"
#include "platform/val.hpp"

namespace orvtime {

namespace {

// The most characters read for one wager answer.
constexpr int kAnswerMax = 255;

// Reads one key and writes the answer on its own line: other_key when that
// letter was typed (in either case), default_key for any other key.
char ask_key(char default_key, char other_key) {
    // Upper-casing makes y and Y alike. The echo is the chosen answer, not the key pressed, so a q
    // at the entrance shows as N.
    char key = plat::ascii_upper(kit::door_read_key());
    char answer = key == other_key ? other_key : default_key;
    common::write_line_codes(std::string(1, answer));
    return answer;
}

}  // namespace

void ShowDarkerCave() {
    kit::door_clear_screen();
    common::write_line_codes("`0Orvald`2's Cave looks darker than it usually does.");
    common::write_line_codes("`2Maybe he's not home...");
    common::more_prompt();
}

bool EnterCave(const OrvtimeState& state) {
    kit::door_clear_screen();
    common::write_line_codes("`2You make your way along the rocky path to the mouth of `0Orvald`2's cave.");
    common::write_line_codes("`2They say his little games have made some men rich, and left others");
    common::write_line_codes("`2so broke that they stayed level five warriors forever.  You stop at");
    common::write_line_codes("`2the dark entrance, your hand on your money pouch.");
    common::write_line_codes("");
    common::write_codes("`2Shall you enter? [`5N`2]:`% ");
    if (ask_key('N', 'Y') == 'N') {
        common::write_line_codes("");
        common::write_line_codes("`2You turn, and run back to the realm.");
        common::more_prompt();
        return false;
    }

    kit::door_clear_screen();
    common::write_line_codes("`0Orvald `2looks up from his table and smiles a toothless smile.  He");
    common::write_line_codes("`2waves you to a stool, and you sit down opposite him, between");
    common::write_line_codes("`2great piles of glittering gold.");
    common::write_line_codes("");
    // The form of address follows the record's sex field: daughter for female, son for any other
    // value.
    std::string child = state.player.sex() == host::kSexFemale ? "daughter" : "son";
    common::write_line_codes("`%\"`0My " + child + ", I play a very simple game.  You have 20");
    common::write_line_codes("seconds and 15 tries to guess my number, from 1 to 1000.  If");
    common::write_line_codes("you get it right, then I will give you your money, and half");
    common::write_line_codes("again.  If you do not, then you lose all.");
    common::write_line_codes("");

    // Gold is checked only after the rules are shown, so a caller with 0 or negative gold sees the
    // offer and is then refused; nothing is marked as played.
    if (state.player.gold() < 1) {
        common::write_line_codes("`0Orvald `2suddenly stands up.");
        common::write_line_codes("`%\"`0You have no money!  Why don't you get some, and come back later!");
        common::more_prompt();
        return false;
    }
    common::write_line_codes("`%\"`0Good.  Now, do you wish to play?`%\"");
    common::write_line_codes("");
    common::write_codes("`2[`5Y`2]:`% ");
    if (ask_key('Y', 'N') == 'N') {
        common::write_line_codes("");
        common::write_line_codes("`0Orvald `2dismisses you with a wave of his hand.");
        common::more_prompt();
        return false;
    }
    return true;
}

// 0 serves as the reject value, which works because a wager of 0 is refused anyway; a failed
// parse, a value below 1 and a value above the gold all map to it.
int32_t wager_value(std::string_view answer, int32_t gold) {
    plat::ValResult v = plat::val(answer);
    if (!v.ok || v.value <= 0 || v.value > gold) return 0;
    return v.value;
}

void AskWager(OrvtimeState& state) {
    // The day is marked first, so a caller who hangs up during the prompt has still used it.
    state.set_played();
    kit::door_clear_screen();
    // The gold is read once, and both the prompt text and the upper bound of the loop use this
    // value.
    int32_t gold = state.player.gold();
    do {
        common::write_codes("`2How much of your `$" + std::to_string(gold) + " `2will you wager?`% ");
        state.wager = wager_value(kit::door_input_line(kAnswerMax), gold);
    } while (state.wager == 0);
    common::write_line_codes("");
    common::write_line_codes("`0Orvald `2smiles.  He turns over his timeglass.");
    common::write_line_codes("");
}

}  // namespace orvtime
