// "P": the leader changes the team's join password. The new password
// reaches the team file at once, under its lock, on the record found again
// by name, so the next join on any node needs it.
#include "common/colour_writers.hpp"
#include "kit/door_output.hpp"
#include "platform/lock_file.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

void store_password(KelvaneState& s, const std::string& password) {
    plat::FileLock lock(s.team_file(), false);
    s.team.password = password;
    WriteCallerTeamLocked(s);
}

}  // namespace

void ChangePassword(KelvaneState& s) {
    if (!leads_team(s)) return;
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("                           `%Change Password");
    common::write_line_codes(menu_separator());
    kit::door_write_line();
    common::write_codes("  `2Please enter the current password:`% ");
    if (!same_password(printable(read_line()), s.team.password)) {
        say_and_pause("`2  Sorry, wrong password!");
        return;
    }
    kit::door_write_line();
    common::write_codes("  `2Please enter new password:`% ");
    std::string first = printable(read_line());
    kit::door_write_line();
    common::write_codes("  `2Please re-enter:`% ");
    std::string second = printable(read_line());
    kit::door_write_line();
    if (same_password(first, second)) {
        store_password(s, first.substr(0, team_offset::password_max));
        common::write_line_codes("`2  Password changed!");
    } else {
        common::write_line_codes("`2  Passwords do not match!");
    }
    common::more_prompt();
}

}  // namespace kelvane
