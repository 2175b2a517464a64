// "B": the bank, the caller's own `bank` field.
#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {

// The largest value a 32-bit signed integer holds; both transfers compare their 64-bit sums
// against it before narrowing back to int32_t.
constexpr int64_t kInt32Max = 2147483647;

// Clears the screen and draws the bank heading: a rule made of rule_start followed by 31 "-="
// pairs (62 characters), then the caller's gold in hand and in bank, both with thousands
// separators.
void amount_screen_head(const host::PlayerRecord& me, std::string_view rule_start) {
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("`%  Ye Olde Bank");
    std::string rule(rule_start);
    for (int i = 0; i < 31; ++i) rule += "-=";
    common::write_line_codes(rule);
    common::write_line_codes("`2  Gold In Hand: `0" + common::format_commas(me.gold()) + "   `2Gold In Bank: `0" +
                             common::format_commas(me.bank()));
    kit::door_write_line();
}

void not_proper() {
    say_and_pause("`2  That's not a proper amount, you fool!");
}

void bank_deposit(host::PlayerRecord& me) {
    amount_screen_head(me, "`0");
    common::write_line_codes("`2  `0\"`2How much gold would you like to deposit?`0\"`2 (`01 for ALL of it`2)");
    common::write_codes("`2  AMOUNT:`% ");
    int64_t amount = read_amount();
    // An amount above the gold in hand, or one whose sum with the bank is below 1, becomes 0 and
    // is refused below; e.g. 600 with 500 in hand becomes 0.
    if (amount > me.gold() || amount + me.bank() < 1) amount = 0;
    // An entry of 1 means all gold in hand, so with 500 in hand a 1 deposits 500; a single gold
    // piece cannot be deposited by itself.
    if (amount == 1) amount = me.gold();
    // A deposit the bank's 32-bit sum cannot hold is no proper amount.
    if (amount + me.bank() > kInt32Max) amount = 0;
    // Zero stands for every case refused above, including a plain entry of 0.
    if (amount == 0) {
        not_proper();
        return;
    }
    // The check above keeps the new bank total within int32 range, so this cast does not wrap.
    me.set_bank(static_cast<int32_t>(me.bank() + amount));
    me.set_gold(static_cast<int32_t>(me.gold() - amount));
}

void bank_withdraw(host::PlayerRecord& me) {
    amount_screen_head(me, "  `0");
    common::write_line_codes("`2  `0\"`2How much gold would you like to withdraw?`0\"`2 (`01 for ALL of it`2)");
    common::write_codes("`2  AMOUNT:`% ");
    int64_t amount = read_amount();
    // Only an amount above the bank balance is refused here; e.g. with 300 in the bank an entry of
    // 400 becomes 0.
    if (amount > me.bank()) amount = 0;
    // An entry of 1 takes out the whole balance; with an empty bank it becomes 0 and is refused.
    if (amount == 1) amount = me.bank();
    // Gold in hand is a 32-bit sum too.
    if (amount + me.gold() > kInt32Max) amount = 0;
    if (amount == 0) {
        not_proper();
        return;
    }
    me.set_gold(static_cast<int32_t>(me.gold() + amount));
    me.set_bank(static_cast<int32_t>(me.bank() - amount));
    kit::door_write_line();
    common::write_line_codes("  `0Done!");
    kit::door_write_line();
    kit::door_write_line();
    kit::door_write_line();
}

}  // namespace

// The menu is redrawn with fresh totals on every pass; the loop is left only by R, Q or Enter.
void Bank(KelvaneState& s) {
    host::PlayerRecord& me = s.caller();
    for (;;) {
        kit::door_clear_screen();
        kit::door_write_line();
        kit::door_write_line();
        common::write_line_codes("   `%Drakmoor - `2Bank");
        common::write_line_codes(separator(26));
        common::write_line_codes(" `2 A polite clerk approaches.  `5\"Can I help you sir?\"");
        kit::door_write_line();
        common::write_line_codes("  `2(`5D`2)eposit Gold");
        common::write_line_codes("  (`5W`2)ithdraw Gold");
        common::write_line_codes("  (`5R`2)eturn to Main");
        kit::door_write_line();
        kit::door_write_line();
        common::write_line_codes("  `2Gold In Hand: `0" + common::format_commas(me.gold()) + "  `2Gold In Bank: `0" +
                                 common::format_commas(me.bank()));
        kit::door_write_line();
        command_prompt(s);
        char key = upper_key(kit::door_read_key());
        // Enter acts as Return.
        if (key == '\r') key = 'R';
        echo_key_line(key, "`%");
        switch (key) {
            case 'R':
            case 'Q': return;
            case 'D': bank_deposit(me); break;
            case 'W': bank_withdraw(me); break;
            // Any other key just redraws the menu.
            default: break;
        }
    }
}

}  // namespace kelvane
