// "P" of the action menu: one party a day, a gamble of gold, bank money,
// strength or charm at the inn, on a date or at the caller's own place.
// Only the caller's own record changes; it is saved when the visit ends.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/random.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {

// A party needs at least 100 points and costs 5. A caller with 100 points drops to 95 after one
// party and is then refused, so that caller gets exactly one party a day.
constexpr uint8_t kFullPartyPoints = 100;
constexpr uint8_t kPartyCost = 5;
// Fewer guests than this lose half of all the caller owns. Exactly this many neither gain nor
// lose. Each guest above it earns gold.
constexpr int kBreakEvenGuests = 35;
// Three dots, one every 500 ms, give a pause of about a second and a half before the date's
// outcome.
constexpr int kDotPauseMs = 500;

bool female(const host::PlayerRecord& p) { return p.sex() == host::kSexFemale; }

void party_head(const std::string& title) { screen_head(title, separator(21)); }

// Sums in hand and in the bank stay within 32 bits: a gain stops at
// 2,000,000,000 in hand, a loss at the smallest 32-bit value.
int32_t gold_sum(int64_t value, int64_t most) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), most));
}
void add_gold(host::PlayerRecord& me, int64_t amount) {
    me.set_gold(gold_sum(me.gold() + amount, kMostGoldInHand));
}
// The bank's ceiling is the largest 32-bit value, higher than the ceiling on gold in hand.
void add_bank(host::PlayerRecord& me, int64_t amount) {
    me.set_bank(gold_sum(me.bank() + amount, std::numeric_limits<int32_t>::max()));
}

// Every amount of the inn is at least 1.
int64_t at_least_one(int64_t amount) { return std::max<int64_t>(amount, 1); }

void inn(host::PlayerRecord& me) {
    party_head("  `%Team Options - `2 Partying In the Inn!");
    // The sum is taken in 64 bits, so adding two 32-bit amounts cannot overflow. If it is negative
    // or small, at_least_one still makes each amount 1.
    int64_t hand_and_bank = static_cast<int64_t>(me.gold()) + me.bank();
    // Cases 0 to 4 each name one outcome, and any other value falls to the default.
    switch (plat::random(6)) {
        case 0: {
            // Strength 250 loses 12. Any strength under 20 loses 1.
            int64_t d = at_least_one(me.strength() / 20);
            common::write_line_codes("  `2You drink all night long, and wake up the next morning in the gutter,");
            common::write_line_codes("  `2covered in mud and worse, with a head like a smithy's anvil.");
            // Strength never falls below the smallest 16-bit value.
            me.set_strength(static_cast<int16_t>(std::max<int64_t>(me.strength() - d, INT16_MIN)));
            common::write_line_codes("  You weaken by `%" + common::format_commas(d) + " `2strength.");
            break;
        }
        case 1: {
            // With 300 gold in hand and 700 in the bank, the caller gains 100 gold in hand.
            int64_t d = at_least_one(hand_and_bank / 10);
            common::write_line_codes("  `2A stranger challenges you to a drinking contest.  The bartender, who");
            common::write_line_codes("  `2owes you a favour, fills your mug with water.  The stranger goes down!");
            add_gold(me, d);
            common::write_line_codes("  You lift `%" + common::format_commas(d) + " `2gold from the man's pocket,");
            common::write_line_codes("  and leave in a hurry for the restroom.");
            break;
        }
        case 2: {
            int64_t d = at_least_one(hand_and_bank / 10);
            common::write_line_codes("  `2A brawl breaks out.  You hit the bard over the head with a chair, and");
            common::write_line_codes("  `2the last thing you see is the trainer's fist coming at your face.");
            // The damages are reckoned on hand and bank together but come out of the hand alone,
            // which may drop below 0.
            add_gold(me, -d);
            common::write_line_codes("  `2You pay `%" + common::format_commas(d) + " `2gold in damages.");
            break;
        }
        case 3: {
            // This gain is a fifth of hand and bank, twice the amounts of cases 1 and 2.
            int64_t d = at_least_one(hand_and_bank / 5);
            common::write_line_codes("  `2You dance a drunken waltz with the coat rack, and the innkeeper fines");
            common::write_line_codes("  `2you for it.  But a newspaper man buys the story of the night from you");
            add_gold(me, d);
            common::write_line_codes("  for `%" + common::format_commas(d) + " gold!");
            break;
        }
        case 4: {
            // This case and the default take the amount from the bank alone and reckon it on the
            // bank alone. The bank may drop below 0 here.
            int64_t d = at_least_one(me.bank() / 10);
            common::write_line_codes("  `2You bump into a lawyer and spill his ale.  He threatens to sue you, and");
            common::write_line_codes("  `2you end up paying for his whole table");
            add_bank(me, -d);
            common::write_line_codes("  for another 5 rounds - " + std::string("  `%") + common::format_commas(d) +
                                     " gold!");
            break;
        }
        default: {
            // A bank of 900 pays 300. A bank of 2 or less still pays 1.
            int64_t d = at_least_one(me.bank() / 3);
            common::write_line_codes("  `2You tell the whole inn the bard's darkest secret.  He hits you with");
            common::write_line_codes("  `2his lute, and the healer sends you the bill.");
            add_bank(me, -d);
            common::write_line_codes("  Pay `%" + common::format_commas(d) + " gold!");
            break;
        }
    }
    common::more_prompt();
}

void date(host::PlayerRecord& me) {
    party_head(std::string("  `%Team Options - `2 Grab a ") + (female(me) ? "Guy" : "Gal") + "!");
    common::write_line_codes("  `2You hit the inn, looking for a hot date!");
    common::write_codes("  After some time");
    for (int i = 0; i < 3; ++i) {
        kit::door_wait_until(kit::door_clock_ms() + kDotPauseMs);
        kit::door_write(".");
    }
    kit::door_write_line();
    // Level is widened to 64 bits so that the charm sum and level * 100 cannot overflow.
    int64_t level = me.level();
    switch (plat::random(3)) {
        case 0:
            common::write_line_codes("`%Success!");
            common::write_line_codes("  `2You both have a wonderful night, and promise to meet again,");
            common::write_line_codes("  which you don't do.  You receive `#" + common::format_commas(level) +
                                     " `2charm!");
            kit::door_write_line();
            // The charm gain equals the level and stays within the 16-bit range.
            me.set_charm(static_cast<int16_t>(std::clamp<int64_t>(me.charm() + level, INT16_MIN, INT16_MAX)));
            break;
        case 1: {
            // A level 7 caller is fined 700.
            int64_t fine = level * 100;
            common::write_line_codes("`%Success!");
            common::write_line_codes(std::string("  `2However, after the first 10 minutes with ") +
                                     (female(me) ? "him" : "her") + ", you become");
            common::write_line_codes("  homicidal.  The police arrive soon after, and fine you");
            common::write_line_codes("  `$" + common::format_commas(fine) + " `2for disturbing the peace.");
            kit::door_write_line();
            // What the hand cannot pay comes out of the bank, which never
            // goes below 0 for it.
            int64_t hand = static_cast<int64_t>(me.gold()) - fine;
            int64_t bank = me.bank();
            // With 300 gold and a fine of 700, the hand comes to -400, so the bank of 1000 drops
            // to 600 and the hand to 0. With a bank of only 200, the bank would come to -200 and
            // be set to 0, so the rest of the fine is never paid.
            if (hand < 1) {
                bank += hand;
                hand = 0;
            }
            me.set_gold(gold_sum(hand, kMostGoldInHand));
            me.set_bank(gold_sum(std::max<int64_t>(bank, 0), std::numeric_limits<int32_t>::max()));
            break;
        }
        default:
            common::write_line_codes("  `4failure`2...");
            kit::door_write_line();
            common::write_line_codes("  `2Better luck next time!");
            kit::door_write_line();
            break;
    }
    common::more_prompt();
}

void party_at_home(host::PlayerRecord& me) {
    party_head("  `%Team Options - `2 Party at Your Place!");
    int guests = plat::random(75);
    common::write_line_codes("  `2You nail notices of a grand party to every tree in town, and spend the");
    common::write_line_codes("  `2afternoon mixing a punch strong enough to fell an ox - with a little");
    common::write_line_codes("  `2something in it, so your guests sleep soundly while you empty their purses.");
    kit::door_write_line();
    common::write_line_codes("  Finally, the time comes, and `0" + std::to_string(guests) + " `2people show up!");
    kit::door_write_line();
    if (guests < kBreakEvenGuests) {
        common::write_line_codes("  `2Hardly anyone came.  The purses you empty do not even pay for the food");
        common::write_line_codes("  `2and the punch, and the night costs you half of all you own - a tidy");
        common::write_line_codes("  sum of money!");
        // Each amount loses half, rounded down, so 101 gold in the bank leaves 51.
        me.set_bank(me.bank() - me.bank() / 2);
        me.set_gold(me.gold() - me.gold() / 2);
    } else if (guests == kBreakEvenGuests) {
        common::write_line_codes("  `2The purses of your guests pay for the food and the punch,");
        common::write_line_codes("  `2and not a coin more.  At least it was a fine party.");
    } else {
        int64_t level = me.level();
        // With 45 guests at level 5 the gain is 10 * 100 * 5 = 5,000. Above level 6 it is
        // multiplied again by 100 * level: 45 guests at level 7 give 7,000 * 700 = 4,900,000.
        // add_gold then holds the hand at its ceiling.
        int64_t gain = (guests - kBreakEvenGuests) * 100 * level;
        if (level > 6) gain *= 100 * level;
        add_gold(me, gain);
        common::write_line_codes("  Wow!  What a crowd!  You take in `$" + common::format_commas(gain) + " `2gold!");
    }
    kit::door_write_line();
    common::more_prompt();
}

}  // namespace

// Only team members may party. The points are today's allowance for the caller's slot in the draw
// table, held by reference, so the cost taken here stays in s.draw.
void Partying(KelvaneState& s) {
    if (!s.on_team) {
        say_and_pause("`2  You're not _on_ a team!");
        return;
    }
    host::PlayerRecord& me = s.caller();
    uint8_t& points = s.draw.party_points[s.p];
    for (;;) {
        party_head("  `%Team Options - `2 Partying!");
        common::write_line_codes("  `2Even in these dark and dangerous times, a warrior's lust for fun is");
        common::write_line_codes("  `2never quite beaten out of him.  The night is young, your purse is");
        common::write_line_codes("  `2heavy, and the town is full of taverns.");
        kit::door_write_line();
        common::write_line_codes("  `2(`5H`2)ead for the Inn");
        common::write_line_codes(std::string("  `2(`5G`2)rab a ") + (female(me) ? "Guy" : "Gal"));
        common::write_line_codes("  `2(`5T`2)hrow a Party! (Your Place)");
        common::write_line_codes("  `2(`5S`2)leep!");
        kit::door_write_line();
        command_prompt(s);
        char key = echoed_key();
        // Sleep is checked before the points, so a caller can always leave, even with none left.
        if (key == 'S') return;
        // Once the points are below 100, any key other than S ends the screen, even a key that is
        // not on the menu.
        if (points < kFullPartyPoints) {
            say_and_pause("`2  You've had enough for today!");
            return;
        }
        // Any other key redraws the menu without costing points.
        if (key != 'H' && key != 'G' && key != 'T') continue;
        // Each party starts the random numbers afresh and takes its points.
        plat::reseed_random();
        // Points are at least 100 here, so subtracting 5 cannot wrap the unsigned byte. The cost
        // is taken before the outcome is known.
        points = static_cast<uint8_t>(points - kPartyCost);
        if (key == 'H') inn(me);
        if (key == 'G') date(me);
        if (key == 'T') party_at_home(me);
    }
}

}  // namespace kelvane
