// "THE BASEMENT": six chests, one of which hides Grumbold's mother. The
// caller walks from chest to chest and opens them while he is not looking;
// the other five hold gems and pouches of gold.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "host/player_record.hpp"
#include "neighbour/arcade.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "platform/random.hpp"
#include "common/text_helpers.hpp"

namespace grumbold {

namespace {

// Six chests, numbered 1 to 3 down the left column and 4 to 6 down the right (see ChestAt).
constexpr int kChests = 6;
// Opening this many chests without meeting the mother ends the game through AllButTheLast, because
// only her chest is then left.
constexpr int kGoodChests = kChests - 1;
// A key moves the figure five cells, so from the start at (21, 7) it only ever stands at columns
// 21, 26, …, 51 and rows 7, 12, 17, the grid that ChestAt reads.
constexpr int kStep = 5;
// Drawn as the middle of the figure's body, between its arms.
constexpr char kBody = static_cast<char>(219);
// Repeated eight times under each lid to draw a chest's body.
constexpr char kChestBody = static_cast<char>(221);
// Messages on row 20 are padded with blanks to this width, so each covers
// the one before it.
constexpr size_t kMessageWidth = 75;

// Built fresh for each visit by Basement, so nothing carries over between games.
struct BasementState {
    // Indexed by chest number minus one; only chests that held a find are marked.
    std::array<bool, kChests> opened{};
    int mother = 1;  // the chest (1..6) she hides in
    // The start cell faces chest 1: ChestAt(21, 7) is 1.
    int x = 21, y = 7;
    // The figure never stands at column 0, so drawn_x == 0 tells DrawFigure there is nothing to
    // erase yet.
    int drawn_x = 0, drawn_y = 0;  // where the figure was drawn; 0 before
    // Counts only chests that held a find; FoundTheMother chooses its messages from it.
    int opened_count = 0;
};

// The text followed by blanks up to kMessageWidth visible characters.
std::string Padded(std::string text) {
    // Counts what the caller will see: "`r" and the character after it are skipped as three
    // characters, and any other backquote with its next character as two.
    size_t visible = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') {
            // Example: "`r0" skips the backquote, 'r' and '0', since the loop's own ++i skips the
            // third; "`0" skips two.
            i += i + 1 < text.size() && text[i + 1] == 'r' ? 2 : 1;
            continue;
        }
        ++visible;
    }
    // Example: "  `0Are you trying to open air?" has 29 visible characters, so 46 blanks are
    // added. A text already 75 or more wide is left as it is.
    if (visible < kMessageWidth) text.append(kMessageWidth - visible, ' ');
    return text;
}

void ShowCellar() {
    // Lids start at column 18 for the left chests and at column 49 for the right ones; OpenLid
    // writes the open lid at those same columns.
    const std::string lids = "`r0                 `r1`!________`r0                       `r1`!________`r0";
    const std::string body(8, kChestBody);
    const std::string bodies = "`r0                 `r1`!" + body + "`r0                       `r1`!" + body + "`r0";
    WriteCodesLine("`c                           `0** `%THE BASEMENT `0**");
    kit::door_write_line();
    for (int row = 0; row < 3; ++row) {
        if (row > 0) {
            kit::door_write_line();
            kit::door_write_line();
            kit::door_write_line();
        }
        WriteCodesLine(lids);
        WriteCodesLine(bodies);
    }
    // Row 20 holds this help line until the first message in Padded width covers it.
    kit::door_goto_xy(1, 20);
    WriteCodesLine("  `0(`2Use Arrow Keys`0, `2Num Pad or `%Ctrl`0-`2S`0,`2E`0,`2D`0,`2X`0 to move. `%Space `2to open chests`0)");
}

void DrawFigure(BasementState& b) {
    // Erases the figure at its last drawn place before drawing it at the new one.
    if (b.drawn_x != 0) {
        WriteCodesAt(b.drawn_x + 1, b.drawn_y, "`r0 ");
        WriteCodesAt(b.drawn_x, b.drawn_y + 1, "   ");
        WriteCodesAt(b.drawn_x, b.drawn_y + 2, "   ");
    }
    WriteCodesAt(b.x + 1, b.y, "`r0`#o");
    WriteCodesAt(b.x, b.y + 1, "`#<`5" + std::string(1, kBody) + "`#>");
    WriteCodesAt(b.x, b.y + 2, "`#/'>");
    // Remembered so the next call erases exactly what this one drew.
    b.drawn_x = b.x;
    b.drawn_y = b.y;
}

// True when the key moved the figure.
bool Walk(BasementState& b, int key) {
    // The bounds keep x within 21..51 and y within 7..17. Any other key, including space and Q,
    // returns false, so Basement tests those keys itself.
    if (key == arcade::right && b.x < 50) b.x += kStep;
    else if (key == arcade::left && b.x > 21) b.x -= kStep;
    else if (key == arcade::up && b.y > 7) b.y -= kStep;
    else if (key == arcade::down && b.y < 17) b.y += kStep;
    else return false;
    return true;
}

// The chest (1..6) in front of the figure; 0 when there is none.
int ChestAt(int x, int y) {
    // Only the two outer columns face a chest; at the middle columns 26 to 46 this gives 0.
    // Example: ChestAt(51, 12) is 2 + 3 = 5.
    int row = y == 7 ? 1 : y == 12 ? 2 : y == 17 ? 3 : 0;
    if (row == 0) return 0;
    if (x == 21) return row;
    if (x == 51) return row + 3;
    return 0;
}

void OpenLid(int chest, int x, int y) {
    // Column 21 - 3 = 18 and 51 - 2 = 49, the lid columns ShowCellar drew; row y - 2 is two rows
    // above the figure's head.
    WriteCodesAt(chest <= 3 ? x - 3 : x - 2, y - 2, "`r1`!________`r0");
}

void FoundTheMother(const BasementState& b) {
    kit::door_set_fg(4);
    TypeOut("GRUMBOLD'S CRAZY MOTHER!", 1);
    kit::door_write_line();
    kit::door_write_line();
    ShowMore();
    WriteCodesLine("`c                   `%**   `4THE JIG IS UP.  `%**");
    WriteCodesLine("`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    WriteCodesLine("  `#\"THIEF!  THIEF!  Grumbold, you great oaf, this little rat is robbing");
    WriteCodesLine("  `#us blind!\" `2the old woman screams from inside the chest.");
    kit::door_write_line();
    ShowMore();
    // The same three cases (more than one, one, none) choose both messages below.
    if (b.opened_count > 1)
        WriteCodesLine("  At least you got away with opening `%" + std::to_string(b.opened_count) + "`2 chests!");
    else if (b.opened_count == 1)
        WriteCodesLine("  You only stole one thing - Sort of rotten luck today.");
    else
        WriteCodesLine("  You didn't steal one thing - Rotten luck today.");
    kit::door_write_line();
    WriteCodesLine("  At her command, Grumbold throws you out!");
    kit::door_write_line();
    if (b.opened_count > 1)
        WriteCodesLine("  `0You trudge back to town `2- `%Victorious`0!");
    else if (b.opened_count == 1)
        WriteCodesLine("  `0You trudge back to town.  Not especially proud of yourself.");
    else
        WriteCodesLine("  `4You crawl back to down in total defeat.");
    kit::door_write_line();
    ShowMore();
}

void TakeTheFind(host::PlayerRecord& player) {
    // A gem when plat::random(2) gives 0; otherwise a pouch of gold.
    if (plat::random(2) + 1 == 1) {
        TypeOut("A GEM!", 1);
        player.set_gems(AddPoints(player.gems(), 1));
    } else {
        int64_t level = player.level();
        // Computed in 64 bits so the cube cannot overflow before the clamp to the int32 range.
        // Example: level 3 gives a bound of 540, so the pouch holds 1 + plat::random(540).
        int64_t most = 20 * level * level * level;
        int64_t amount = 1 + plat::random(static_cast<int32_t>(std::min<int64_t>(most, std::numeric_limits<int32_t>::max())));
        TypeOut("A POUCH WITH " + common::format_commas(amount) + " GOLD IN IT!", 1);
        player.set_gold(AddGold(player.gold(), amount));
    }
    kit::door_write_line();
    ShowMore();
}

void AllButTheLast(host::PlayerRecord& player) {
    WriteCodesLine("`c                    `%**  `0EXCELLENT!  `%**");
    WriteCodesLine("`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    WriteCodesLine("  `2Five chests opened and Grumbold none the wiser.  Only one is left,");
    WriteCodesLine("  `2and something inside it is breathing.  Time to leave!");
    kit::door_write_line();
    WriteCodesLine("  `0\"Leaving already, friend " + player.name() + "`0?\" `2Grumbold asks");
    WriteCodesLine("  disappointedly.");
    kit::door_write_line();
    WriteCodesLine("  `2\"Sorry, I've got a... a thing.  In town.  Bye!\" you stammer.");
    kit::door_write_line();
    WriteCodesLine("  `0GRUMBOLD GIVES YOU SOME ULTRA ALE FOR HELPING HIM CLEAN UP!");
    // Hit points become the maximum plus a quarter of it, whatever they were before; example:
    // hit_max 40 gives 50.
    player.set_hit_points(AddPoints(player.hit_max(), player.hit_max() / 4));
    kit::door_write_line();
    WriteCodesLine("  `0You trudge back to town `2- `%FEELING WONDERFUL`0!");
    ShowMore();
}

void ShowGrumboldBusy() {
    // Row 21 still holds "YOU FIND..." and row 20 the last message; both are cleared before the
    // new line goes on row 20.
    kit::door_goto_xy(1, 21);
    kit::door_clear_eol();
    kit::door_goto_xy(1, 20);
    kit::door_clear_eol();
    kit::door_set_fg(10);
    kit::door_goto_xy(1, 20);
    switch (plat::random(6)) {
        case 0: kit::door_write_line("  Grumbold is busy admiring the pin-up collection on his wall."); break;
        case 1: kit::door_write_line("  Grumbold is busy scratching himself in places best not mentioned."); break;
        case 2: kit::door_write_line("  Grumbold is busy doing nothing at all.  He is very good at it."); break;
        case 3: kit::door_write_line("  Grumbold is busy chasing a rat around the furnace."); break;
        case 4: kit::door_write_line("  Grumbold is busy arranging his collection of severed heads."); break;
        default: kit::door_write_line("  Grumbold is busy pulling faces at himself in an old mirror."); break;
    }
}

// Opens the chest in front of the figure; true when the game is over.
bool OpenChest(BasementState& b, host::PlayerRecord& player) {
    int chest = ChestAt(b.x, b.y);
    if (chest == 0) {
        WriteCodesAt(1, 20, Padded("  `0Are you trying to open air?"));
        return false;
    }
    // A reference, so the assignment further down marks the chest in b itself.
    bool& opened = b.opened[static_cast<size_t>(chest - 1)];
    // A chest opened before holds nothing; the game goes on.
    if (opened) {
        kit::door_goto_xy(1, 20);
        WriteCodesLine("  `0The chest is empty.  (`2Hmm - Maybe 'cuz you already opened it?!`0)");
        ShowMore();
        WriteCodesAt(1, 20, Padded("  `0Grumbold seems to be looking the other way."));
        return false;
    }
    WriteCodesAt(1, 20, Padded("  `0You sneakily open a chest up while Grumbold isn't looking..."));
    OpenLid(chest, b.x, b.y);
    WriteCodesAt(1, 21, "  `2");
    TypeOut("YOU FIND...", 10);
    kit::door_set_fg(15);
    // Tested before the chest is marked, so the mother's chest ends the game and is never counted.
    if (chest == b.mother) {
        FoundTheMother(b);
        return true;
    }
    opened = true;
    ++b.opened_count;
    TakeTheFind(player);
    // After five finds only the mother's chest is left, so the game ends as a success.
    if (b.opened_count == kGoodChests) {
        AllButTheLast(player);
        return true;
    }
    ShowGrumboldBusy();
    return false;
}

}  // namespace

void Basement(GrumboldState& state) {
    // Each pass reaches the caller in one piece.
    kit::DoorOutputHold hold;
    ShowCellar();
    BasementState b;
    // Her chest is picked before the first key, from plat::random(kChests) + 1.
    b.mother = plat::random(kChests) + 1;
    DrawFigure(b);
    // The game also ends, with no message, once kit::door_wait_for_key returns false.
    while (kit::door_wait_for_key()) {
        int key = ArcadeKey();
        // Movement and opening are tested separately; a space never moves the figure, so it opens
        // the chest in front of the current cell.
        if (Walk(b, key)) DrawFigure(b);
        if (key == ' ' && OpenChest(b, state.player)) return;
        // Quitting keeps the finds made so far and skips the ending text.
        if (key == 'Q' || key == 'q') {
            ShowMore();
            return;
        }
    }
}

}  // namespace grumbold
