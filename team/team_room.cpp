// "G" of the action menu: a room for the night in the team house. The
// caller sleeps under the doorguard's watch and leaves the game for the
// day, with a marker that tells the host where he sleeps.
#include "common/colour_writers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/lock_file.hpp"
#include "platform/paths.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {

constexpr int kSleepExitCode = 255;

std::string house_separator() {
    std::string line = "`0";
    for (int i = 0; i < 26; ++i) line += "-=";
    return line + "-`2";
}

void house_head(std::string_view title) {
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes(title);
    common::write_line_codes(house_separator());
}

// "out." + the caller's record number, in the working directory: where he
// sleeps, and the command that runs the module, as its module list entry
// names it.
void write_sleep_marker(const KelvaneState& s) {
    std::string marker = "out." + std::to_string(s.p);
    plat::FileLock lock(marker, false);
    plat::rewrite_lines(marker, {"`.`2is asleep in the `0" + s.team.name + "`2 team house.",
                                 plat::absolute_dir(s.program_dir) + s.program_file + " *"});
}

}  // namespace

void GetARoom(KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return;
    }
    kit::door_write_line();
    common::write_codes("`2Do you want to stay for the night? [`5Y`2]:`% ");
    char key = kit::door_read_key();
    echo_key_line(key);
    if (upper_key(key) == 'N') {
        house_head("`%  Visiting the Team House");
        common::write_line_codes("  `2You nod to the doorguard on your way in, and he lets you pass.");
        common::write_line_codes("  `2Inside the house of your team you feel safe at last, among friends.");
        common::write_line_codes("  `2Sleeping here would surely be safer than at the inn, where the sneaky");
        common::write_line_codes("  `2bartender keeps a spare key to every room.");
        common::write_line_codes("  `2But the night is still young, and you decide to stay awake a while.");
        common::more_prompt();
        return;
    }
    house_head("`%  Retiring...");
    common::write_line_codes("  `2You nod to the doorguard on your way in, and he lets you pass.");
    common::write_line_codes("  `2You climb the stairs to your room, lock the door and bar the windows.");
    common::write_line_codes("  `2No thief and no assassin will find a way in tonight.");
    common::write_line_codes("  `2You take off your boots, and fall into bed.");
    common::write_line_codes("  `2Within moments you are fast asleep.");
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("    RETURNING TO THE MUNDANE WORLD...");
    write_sleep_marker(s);
    s.caller().set_online(0);
    s.team.asleep[s.p] = 1;
    plat::halt(kSleepExitCode);
}

}  // namespace kelvane
