// The start of a visit: the title, the host's day, the once-a-day rule, the
// caller's record, and the entrance with its three ways on.
#include <optional>

#include "host/day_counter.hpp"
#include "neighbour/grumbold_data.hpp"
#include "neighbour/player_file.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "neighbour/scenes.hpp"
#include "platform/halt.hpp"

namespace grumbold {

namespace {

// The title shows on a black background after the screen is cleared.
void ShowTitle() {
    kit::door_set_bg(0);
    kit::door_set_fg(15);
    kit::door_clear_screen();
    kit::door_write_line("  Visiting A Friend");
    kit::door_set_fg(10);
    kit::door_write_line("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
}

// The program halts with code 0 even on this error. The player record has not been read yet, so
// the exit routine writes nothing back.
[[noreturn]] void NoTimeFile() {
    WriteCodesLine("  `4ERROR: `%Time.dat does not exist.  `2Please play DRAKMOOR first, it");
    kit::door_write_line("  will make one for you.  (Not that you could ever read this: you");
    kit::door_write_line("  came here from DRAKMOOR, so the file must be there.  If you are");
    kit::door_write_line("  reading it anyway, the gods are playing tricks on you - tell your");
    kit::door_write_line("  sysop before they start on the rest of the town.)");
    plat::halt(0);
}

// This ends the run with code 0. If the player record was read before this point, the exit routine
// still writes it back.
[[noreturn]] void TooWeary() {
    kit::door_set_fg(2);
    kit::door_write_line("  You like Grumbold and all - But you feel a might too weary to");
    kit::door_write_line("  make the trip.  Maybe tomorrow.");
    kit::door_write_line();
    ShowMore();
    plat::halt(0);
}

// The entrance menu: the only one whose key is not echoed.
char ChooseEntrance() {
    // The key is read without Menu, so nothing is echoed; the two line ends below only move the
    // cursor on.
    kit::door_set_fg(2);
    kit::door_write_line("  Feeling a little lonely, you decide to look in on a dear old");
    kit::door_write_line("  friend.  It is a long walk to Grumbold's house at the edge of");
    kit::door_write_line("  town, and you arrive on his doorstep tired and footsore.");
    kit::door_write_line();
    WriteCodesLine("  `2(`0K`2)nock on the door");
    WriteCodesLine("  `2(`0W`2)alk in like you own the place");
    WriteCodesLine("  `2(`0H`2)ead back to town");
    kit::door_write_line();
    WriteCodes("  `2You decide to... [`0K`2] :`%");
    char key = ReadUpperKey();
    kit::door_write_line();
    kit::door_write_line();
    // Only H and W are kept, and every other key, K included, knocks on the door.
    return key == 'H' || key == 'W' ? key : 'K';
}

// Turning back plays no scene, but the fight taken at the entrance is still spent.
void HeadHome() {
    kit::door_set_fg(2);
    kit::door_write_line("  You decide maybe you should have called first - and trudge back");
    kit::door_write_line("  home.");
    kit::door_write_line();
    ShowMore();
}

}  // namespace

// The order matters: first the host's day, then the visit flag is taken, then the player record is
// read, and only then can a weary caller be sent home.
void Visit(GrumboldState& state) {
    ShowTitle();
    // The day comes from the host's time file, and a missing or unreadable day halts the program.
    std::optional<int32_t> today = host::read_day_number(state.file(kTimeFile));
    if (!today) NoTimeFile();
    state.today = *today;

    // A record number without a visit byte gets no visit, and nothing is
    // read or written for it.
    if (!HasVisitFlag(state.record)) TooWeary();
    // The flag is consumed even when the caller turns out to be weary, so the file always records
    // today's visit attempt.
    state.weary = !TakeVisit(state.file(kDataFile), state.record, state.today);
    // Reading before the weary halt sets player_read, so the exit routine writes this record back
    // even for a refused visit.
    state.player_read = ReadPlayerRecord(state.file(kPlayerFile), state.record, state.player);
    if (state.weary) TooWeary();

    // Every visit that gets this far costs one fight. AddPoints stops the count at the int16
    // minimum instead of wrapping round.
    state.player.set_fights_left(AddPoints(state.player.fights_left(), -1));
    switch (ChooseEntrance()) {
        case 'H': HeadHome(); break;
        case 'W': WalkInScene(state); break;
        default: DoorScene(state); break;
    }
}

}  // namespace grumbold
