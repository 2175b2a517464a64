// "HAVING FUN AT GRUMBOLD'S": the caller runs through Grumbold's house
// picking up his gold while he follows with his knife, one step every
// 50 hundredths. Thirty ticks survived (the counter shows 30 down to 0)
// is an escape with the gold; being caught gives it all back.
#include <array>
#include <string>

#include "neighbour/arcade.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "platform/random.hpp"
#include "common/text_helpers.hpp"

namespace grumbold {

namespace {

// Ten pieces are laid out; a thief (class 3) who takes all ten earns the bonus in Escaped.
constexpr int kPieces = 10;
// Grumbold steps and the counter drops once per tick; Play starts a tick only once the clock has
// passed next_tick, so a tick is at least this long.
constexpr int kTickHundredths = 50;
// ShowScore shows the counter before it is lowered, so the caller sees 30 down to 0, and the
// escape comes when it drops below 0.
constexpr int kStartTime = 30;
// Drawn on the caller's cell.
constexpr char kCallerChar = static_cast<char>(234);
// Drawn on each piece of gold not yet taken.
constexpr char kGoldChar = static_cast<char>(236);

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

// Where the caller and Grumbold may stand.
bool Inside(Cell c) { return c.x >= 16 && c.x <= 57 && c.y >= 4 && c.y <= 21; }

// Columns start at 16 and rows at 4, the top-left corner that Inside allows. The caller, Grumbold
// and the pieces are placed on their own, so they may share a cell; if Grumbold starts on the
// caller, the first pass already catches him.
Cell RandomCell() {
    int x = 16 + plat::random(41);
    int y = 4 + plat::random(17);
    return {x, y};
}

// One chase, built by SetUp and changed only by Play and the functions it calls.
struct ChaseState {
    // The before cells let Play redraw only when a figure has moved, and erase the cell it left.
    Cell p, p_before;  // the caller, and the cell drawn last pass
    Cell g, g_before;  // Grumbold
    // (0, 0) lies outside Inside, so a taken piece can never match the caller's or Grumbold's cell
    // again.
    std::array<Cell, kPieces> gold{};  // a taken piece is at (0, 0)
    int16_t time = kStartTime;
    int taken = 0;
    // Caught restores this amount, and Escaped reports the gain over it.
    int32_t gold_at_start = 0;
    // An absolute reading of ClockHundredths, not a delay.
    int64_t next_tick = 0;
    bool quit = false;
};

// The character between its colour codes, followed by a reset to background 0.
std::string Text(const std::string& codes, char c) { return codes + std::string(1, c) + "`r0"; }

void DrawCaller(Cell p) { WriteCodesAt(p.x, p.y, Text("`r6`%", kCallerChar)); }
void DrawGrumbold(Cell g) { WriteCodesAt(g.x, g.y, "`r6`%B`r0"); }

// Fifteen blank columns, then 42 shaded ones cover columns 16 to 57; the 18 rows match Inside's
// rows 4 to 21.
void ShowField() {
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    kit::door_set_fg(15);
    kit::door_write_line("                      HAVING FUN AT GRUMBOLD'S");
    kit::door_write_line();
    for (int row = 0; row < 18; ++row)
        WriteCodesLine("`r0               `r6                                          `r0");
    kit::door_write_line();
    WriteCodesLine("    `0(`2Use the keypad`0, `2arrow keys or `%Ctrl`0-`2S`0,`2E`0,`2D`0,`2X keys to run like hell!`0)");
}

void ShowScore(const ChaseState& c, int32_t gold) {
    WriteCodesAt(1, 8, "`r0`0Gold: `%" + common::format_commas(gold));
    // The trailing blanks cover leftover digits when the number gets shorter, as when 10 becomes
    // 9.
    WriteCodesAt(1, 9, "`0Time: `%" + std::to_string(c.time) + "  ");
}

ChaseState SetUp(int32_t gold) {
    ChaseState c;
    c.gold_at_start = gold;
    c.p = RandomCell();
    c.g = RandomCell();
    // The first tick is timed from before the READY, SET, GO pauses below, so those pauses count
    // toward it.
    c.next_tick = ClockHundredths() + kTickHundredths;
    // Pieces are drawn first, so the caller and Grumbold are drawn on top of any piece that shares
    // their cell.
    for (Cell& piece : c.gold) {
        piece = RandomCell();
        WriteCodesAt(piece.x, piece.y, Text("`r6`%", kGoldChar));
    }
    DrawCaller(c.p);
    DrawGrumbold(c.g);
    c.p_before = c.p;
    c.g_before = c.g;
    WriteCodesAt(2, 8, "`0READY...");
    kit::door_goto_xy(2, 9);
    Delay(100);
    WriteCodes("`0SET...");
    Delay(100);
    WriteCodes("`4GO!");
    Delay(40);
    return c;
}

// One cell per key; a step that would leave the room is dropped. arcade::none and other keys leave
// the caller where he is.
void MoveCaller(ChaseState& c, int key) {
    Cell to = c.p;
    if (key == arcade::left) --to.x;
    if (key == arcade::right) ++to.x;
    if (key == arcade::up) --to.y;
    if (key == arcade::down) ++to.y;
    if (Inside(to)) c.p = to;
    if (key == 'Q' || key == 'q') c.quit = true;
}

// The piece on the caller's cell, the highest-numbered one when several
// lie there; -1 for none.
int PieceAt(const ChaseState& c, Cell at) {
    // Searches from the last index down, so the highest index wins when pieces share a cell.
    for (int i = kPieces - 1; i >= 0; --i)
        if (c.gold[static_cast<size_t>(i)] == at) return i;
    return -1;
}

// One cell toward the target, or none when already level with it.
int Step(int from, int toward) { return toward > from ? from + 1 : toward < from ? from - 1 : from; }

// Grumbold steps toward the caller: his column first, then his row, each
// only into the allowed area, so he may move diagonally.
void StepGrumbold(ChaseState& c) {
    // The row step uses the column he has just reached; example: from (20, 10) toward (25, 15) he
    // ends on (21, 11).
    Cell column{Step(c.g.x, c.p.x), c.g.y};
    if (Inside(column)) c.g = column;
    Cell row{c.g.x, Step(c.g.y, c.p.y)};
    if (Inside(row)) c.g = row;
}

// Keys pressed during the chase would otherwise answer the more prompt that follows.
void DiscardWaitingKeys() {
    while (kit::door_key_waiting()) kit::door_read_key();
}

void Caught(const ChaseState& c, host::PlayerRecord& player) {
    WriteCodesAt(c.g.x - 3, c.g.y, "`)Splat!");
    Delay(100);
    WriteCodesLine("`r0`c  `%YOU ARE DEFEATED.");
    WriteCodesLine("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    WriteCodesLine("  `2Grumbold laughs as the blood runs down your cheek.");
    if (player.gold() != c.gold_at_start) WriteCodesLine("  He savagely takes back the gold you stole from him.");
    // Setting the gold back to the start value takes back every piece picked up, whatever pieces
    // and bonuses were added.
    player.set_gold(c.gold_at_start);
    WriteCodesLine("  Maybe next time?");
    kit::door_write_line();
    WriteCodesLine("  `4YOU FEEL AWFULLY WEAK.");
    kit::door_write_line();
    player.set_hit_points(1);
    DiscardWaitingKeys();
}

void Escaped(const ChaseState& c, host::PlayerRecord& player) {
    WriteCodesAt(c.p.x - 3, c.p.y, "`0YAHOO!");
    Delay(100);
    WriteCodesLine("`r0`c  `%YOU PUT GRUMBOLD TO SHAME!");
    WriteCodesLine("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    WriteCodesLine("  `2Grumbold curses and waves his knife as you dance away out of reach.");
    WriteCodesLine("  `2Not only did you get out alive - you also stole");
    // 64 bits, so the difference cannot overflow.
    int64_t stolen = static_cast<int64_t>(player.gold()) - c.gold_at_start;
    WriteCodesLine("  `0" + std::to_string(stolen) + "`2 from his house!");
    kit::door_write_line();
    if (player.player_class() == 3 && c.taken == kPieces) {
        // Example: level 4 gives 4 * 4 * 200 = 3200.
        int64_t bonus = static_cast<int64_t>(player.level()) * player.level() * 200;
        WriteCodesLine("  `%FOR FANTASTIC THIEVING, YOU GET AN EXTRA " + std::to_string(bonus));
        player.set_gold(AddGold(player.gold(), bonus));
        kit::door_write_line();
    }
    WriteCodesLine("  `%YOU HEAD HOME, IN GOOD HUMOR.");
    kit::door_write_line();
    DiscardWaitingKeys();
}

void Play(host::PlayerRecord& player) {
    ChaseState c = SetUp(player.gold());
    // Fixed for the whole chase; example: level 4 makes each piece worth 1600.
    const int64_t piece_value = static_cast<int64_t>(player.level()) * player.level() * 100;
    for (;;) {
        MoveCaller(c, ArcadeKey());
        if (c.p != c.p_before) {
            DrawCaller(c.p);
            int piece = PieceAt(c, c.p);
            if (piece >= 0) {
                // Moved to (0, 0), so it is neither counted nor redrawn again.
                c.gold[static_cast<size_t>(piece)] = Cell{};
                player.set_gold(AddGold(player.gold(), piece_value));
                ++c.taken;
                ShowScore(c, player.gold());
            }
            // The old cell is blanked after the new one is drawn. Any piece there was already
            // taken when the caller stepped on it, so no gold is lost from view.
            WriteCodesAt(c.p_before.x, c.p_before.y, "`r6 `r0");
            c.p_before = c.p;
        }
        int64_t now = ClockHundredths();
        // A strict comparison, so a tick starts only once the clock has passed next_tick.
        if (now > c.next_tick) {
            c.next_tick = now + kTickHundredths;
            StepGrumbold(c);
            ShowScore(c, player.gold());
            --c.time;
        }
        if (c.g != c.g_before) {
            DrawGrumbold(c.g);
            // A piece Grumbold stood on stays in the game, so it is drawn again instead of a
            // blank.
            bool piece_left = PieceAt(c, c.g_before) >= 0;
            WriteCodesAt(c.g_before.x, c.g_before.y, piece_left ? Text("`r6", kGoldChar) : "`r6 `r0");
            c.g_before = c.g;
        }
        // Being caught is tested first, so when the last tick and the catch come on the same pass,
        // the caller is caught.
        if (c.g == c.p) return Caught(c, player);
        if (c.time < 0) return Escaped(c, player);
        // Quitting keeps the gold picked up so far and shows no ending.
        if (c.quit) return;
        // Sleeps until a key comes or the next tick is due, whichever is first.
        kit::door_wait_for_key_until(PassedAt(c.next_tick));
    }
}

}  // namespace

void Chase(GrumboldState& state) {
    // Each pass reaches the caller in one piece.
    kit::DoorOutputHold hold;
    ShowField();
    Play(state.player);
    ShowMore();
}

}  // namespace grumbold
