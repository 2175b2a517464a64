// "A HAIRY PREDICAMENT": the old woman's wig flies to and fro under the
// ceiling; the caller throws hairs straight up at it. The counter drops
// every 50 hundredths, a thrown hair rises a row every 10 and the wig
// steps every 0 to 9 (a new speed after each hit). Five hits destroy it.
#include <algorithm>
#include <string>

#include "host/player_record.hpp"
#include "neighbour/arcade.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "platform/random.hpp"
#include "common/text_helpers.hpp"

namespace grumbold {

namespace {

// All times are in ClockHundredths units. The counter drops every 50 and a thrown hair rises every
// 10.
constexpr int kTickHundredths = 50;
constexpr int kHairHundredths = 10;
constexpr int kHairColumn = 30;
constexpr int kHairStartRow = 14;
constexpr int kHairTopRow = 4;
// Row 1 is below both kHairTopRow and 5. That makes it read as "no hair rising" both in Play and
// in OutOfTries.
constexpr int kHairNone = 1;  // nothing thrown yet
constexpr int kWigRow = 5;
constexpr int kHitsToWin = 5;
constexpr char kBody = static_cast<char>(219);

// One game's state. The next_* fields hold the ClockHundredths times at which the counter, the wig
// and the hair are next due.
struct WigState {
    int tries = 10;
    // 40 ticks of 50 hundredths give roughly 20 seconds before the counter reaches 0.
    int16_t time = 40;
    int hits = 0;
    int wig_column = 23;
    int wig_direction = 1;  // the first flight goes right
    int interval = 0;       // hundredths between wig steps
    int hair_row = kHairNone;
    int64_t next_tick = 0;
    int64_t next_wig = 0;
    int64_t next_hair = 0;
};

void ShowRoom() {
    WriteCodesLine("`c                     `%A HAIRY PREDICAMENT");
    kit::door_write_line();
    for (int row = 0; row < 10; ++row) WriteCodesLine("`r0                     `r6                   `r0");
    WriteCodesLine("`r0                     `r6         `#o         `r0");
    WriteCodesLine("`r0                     `r6        `#<`5" + std::string(1, kBody) + "`#>        `r0");
    WriteCodesLine("`r0                     `r6        `#/'>        `r0");
    kit::door_write_line();
}

const char* HitMessage(int hit) {
    switch (hit) {
        case 1: return "              `0You hit the thing!  It wobbles a little. `2<KEY>             ";
        case 2: return "              `0Nice shot!  The wig falters a bit. `2<KEY>                  ";
        case 3: return "              `0Direct hit!  The hair piece is limping around! `2<KEY>           ";
        case 4: return "              `0You knock some hairs off - It's almost dead! `2<KEY>               ";
        default: return "              `0Beautiful shot.  The wig stops moving.  `2<KEY>               ";
    }
}

// Draws both counters and picks the first wig interval from plat::random(10). It schedules the
// first tick and wig step from the current clock and draws the wig at column 23.
WigState SetUp() {
    WigState w;
    WriteCodesAt(25, 19, "`0Tries Left: `%" + std::to_string(w.tries) + "  ");
    WriteCodesAt(25, 20, "`0Time  Left: `%" + std::to_string(w.time) + "  ");
    w.interval = plat::random(10);
    kit::door_goto_xy(1, 23);
    WriteCodesLine("              `0(Press space to take your best shot)          ");
    int64_t now = ClockHundredths();
    w.next_tick = now + kTickHundredths;
    w.next_wig = now + w.interval;
    kit::door_goto_xy(w.wig_column, kWigRow);
    WriteCodesLine("`r6~~");
    return w;
}

// Called only when tries remain. A hair still rising is abandoned, because its row and timer are
// simply restarted at row 14.
void Throw(WigState& w, int64_t now) {
    --w.tries;
    w.hair_row = kHairStartRow;
    w.next_hair = now + kHairHundredths;
    WriteCodesAt(25, 19, "`0`r0Tries Left: `%" + std::to_string(w.tries) + " ");
}

// One row up for the thrown hair; true when it hit the wig for the fifth
// time and the game is won.
bool RaiseHair(WigState& w) {
    // On the first step nothing is drawn below, so only later steps erase the previous row.
    if (w.hair_row != kHairStartRow) WriteCodesAt(kHairColumn, w.hair_row + 1, "`r6 ");
    WriteCodesAt(kHairColumn, w.hair_row, "`r6I");
    --w.hair_row;
    // A hair thrown from row 14 is drawn on rows 14 down to 5 over ten raises, then stops at row
    // 4. It hits only if the wig, drawn at wig_column and the column after it, covers column 30 at
    // that moment.
    if (w.hair_row == kHairTopRow && (w.wig_column == 29 || w.wig_column == 30)) {
        ++w.hits;
        WriteCodesAt(1, 23, "`r0");
        WriteCodes(HitMessage(w.hits));
        // The game waits for a key here. The counter drops at most once per pass, so the pause
        // costs one tick at most.
        kit::door_read_key();
        if (w.hits == kHitsToWin) return true;
        // A new wig speed is picked after each of the first four hits; the fifth ends the game
        // before this.
        w.interval = plat::random(10);
        kit::door_goto_xy(1, 23);
        WriteCodesLine("`r0              `0(Press space to take your best shot)               ");
    }
    return false;
}

// Moves the wig one column and bounces it. Moving right it turns at 39; moving left it turns once
// it falls to 23. It therefore covers columns 23 to 39.
void MoveWig(WigState& w) {
    kit::door_goto_xy(w.wig_column, kWigRow);
    WriteCodesLine("`r6  ");
    w.wig_column += w.wig_direction;
    if (w.wig_direction > 0 && w.wig_column == 39) w.wig_direction = -1;
    if (w.wig_direction < 0 && w.wig_column < 24) w.wig_direction = 1;
    kit::door_goto_xy(w.wig_column, kWigRow);
    WriteCodesLine("`r6`$~~");
}

// The game's end: a message, a moment to read it.
void EndWith(const char* message) {
    kit::door_goto_xy(1, 23);
    WriteCodesLine(message);
    Delay(200);
}

// No hits sets mood to 0. Five hits give the larger reward and +1 strength, and mood is left
// unchanged. One to four hits give the smaller reward and set mood to 1.
void Epilogue(const WigState& w, host::PlayerRecord& player) {
    WriteCodesLine("`c                            `%EPILOGUE");
    WriteCodesLine("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=--=-=-=-=-=-");
    WriteCodesLine("  `2The battle is over.");
    kit::door_write_line();
    if (w.hits == 0) {
        WriteCodesLine("  `#\"Ha!  You couldn't hit the side of a barn with that arm!\" `2the old");
        WriteCodesLine("  `2woman cackles, and snatches her wig out of the air.");
        kit::door_write_line();
        if (player.sex() == host::kSexMale) {
            WriteCodesLine("  `#\"Here's something you CAN'T miss, sonny!\" `2she cries - and lifts");
            WriteCodesLine("  `2her skirts.  You will never be able to forget what you saw.");
            kit::door_write_line();
        }
        WriteCodesLine("  `%YOU TRUDGE HOME IN DEFEAT - YOU FEEL HAIRABLE.");
        player.set_mood(0);
        kit::door_write_line();
        ShowMore();
        return;
    }
    const bool destroyed = w.hits == kHitsToWin;
    if (!destroyed) {
        WriteCodesLine("  You struck the hair `0" + std::to_string(w.hits) + "`2 times.");
    } else {
        WriteCodesLine("  `2You totally `%DESTROYED `2the hair!");
        kit::door_write_line();
        if (w.tries > 0) WriteCodesLine("  `0You even had `%" + std::to_string(w.tries) + " `2tries left!");
    }
    kit::door_write_line();
    ShowMore();
    if (destroyed)
        WriteCodesLine("  `#\"Incredible!  Here is your reward.\"`2 the saggy one exclaims.");
    else
        WriteCodesLine("  `#\"Not bad!  Here is your reward.\" `2the wrinkled woman cackles.");
    WriteCodesLine("  `0She waves her hair strangely.");
    kit::door_write_line();

    const int64_t level = player.level();
    // Destroyed: (5 + tries) × level² × 10, so level 10 with 3 tries left gives 8 × 100 × 10 =
    // 8000. Otherwise: hits × level² × 5, so 2 hits at level 10 give 1000.
    const int64_t gained = destroyed ? (kHitsToWin + w.tries) * level * 10 * level : w.hits * level * 5 * level;
    player.set_experience(AddExperience(player.experience(), gained));
    WriteCodesLine("  `%YOU GET " + common::format_commas(gained) + " EXPERIENCE.");
    kit::door_write_line();
    // A destroyed wig returns here, with no pause and no change to mood.
    if (destroyed) {
        WriteCodesLine("  `%YOUR STRENGTH IS RAISED BY ONE!");
        player.set_strength(AddPoints(player.strength(), 1));
        kit::door_write_line();
        return;
    }
    ShowMore();
    player.set_mood(1);
    WriteCodesLine("  `0You travel home in an incredible mood.");
}

bool OutOfTime(const WigState& w) { return w.time < 1; }
// No tries left and no hair still rising.
bool OutOfTries(const WigState& w) { return w.tries < 1 && w.hair_row < 5; }

// The kit clock time at which the next thing is due: the counter, the
// wig's step, and the hair's while one is rising.
uint64_t NextDue(const WigState& w) {
    // The hair's timer counts only while the hair has not reached the top row.
    int64_t due = std::min(w.next_tick, w.next_wig);
    if (w.hair_row > kHairTopRow) due = std::min(due, w.next_hair);
    return PassedAt(due);
}

// Each pass handles a throw, raises the hair if due, checks both endings, then ticks the counter
// and steps the wig. Each is due only once the clock has passed its time. The pass then waits
// until the next due time or a key.
void Play(host::PlayerRecord& player) {
    WigState w = SetUp();
    int64_t now = ClockHundredths();
    // The OutOfTime check ends the game on the pass after the counter reaches 0, so this loop test
    // does not stop it first.
    while (w.time >= 0) {
        if (ArcadeKey() == ' ' && w.tries > 0) Throw(w, now);
        // This uses the clock read at the end of the previous pass, so a throw made this pass is
        // not raised in the same pass.
        if (now > w.next_hair && w.hair_row > kHairTopRow) {
            if (RaiseHair(w)) break;
            w.next_hair = now + kHairHundredths;
        }
        if (OutOfTime(w)) {
            EndWith("`r0              `%YOU ARE OUT OF TIME!                     ");
            break;
        }
        if (OutOfTries(w)) {
            EndWith("`r0              `%YOU ARE TOO TIRED TO THROW AGAIN!        ");
            break;
        }
        now = ClockHundredths();
        if (now > w.next_tick) {
            w.next_tick = now + kTickHundredths;
            --w.time;
            WriteCodesAt(25, 20, "`0`r0Time  Left: `%" + std::to_string(w.time) + "  ");
        }
        if (now > w.next_wig) {
            w.next_wig = now + w.interval;
            MoveWig(w);
        }
        // A pass that leaves the game ending is followed by the next one at once.
        if (!OutOfTime(w) && !OutOfTries(w)) kit::door_wait_for_key_until(NextDue(w));
        now = ClockHundredths();
    }
    Epilogue(w, player);
}

}  // namespace

// Draws the room and plays one game to its end. Play's Epilogue updates state.player, and the
// caller's record is not written here.
void WigDuel(GrumboldState& state) {
    // Each pass reaches the caller in one piece.
    kit::DoorOutputHold hold;
    ShowRoom();
    Play(state.player);
}

}  // namespace grumbold
