// The host's module list "3rdparty.dat" (two-line entries: the command line
// the host runs, every "*" standing for the node number, and the name shown
// in its menu) and its nightly batch file "maint.bat": finding, adding and
// removing entries. Which entry is a program's, and what its install and
// uninstall tell the operator, is the program's own.
//
// Entries name the program as installed on Linux: its directory and its own
// file name as started.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr char kRegistryFile[] = "3rdparty.dat";
inline constexpr char kMaintFile[] = "maint.bat";

// A module's program as installed.
struct ModuleProgram {
    std::string dir;   // ends in a separator
    std::string file;  // the executable's own file name
};

// The running program as the host must start it: the directory it was
// started from (args[0]) made absolute, since the host runs its modules from
// its own directory (the executable's directory when args[0] names none),
// and the file name it was started as; fallback_file when args[0] names none.
ModuleProgram running_program(std::string_view argv0, std::string_view fallback_file);

// host_dir + "3rdparty.dat".
std::string registry_path(std::string_view host_dir);

// Tells whether a line of the list is the one looked for.
using LineMatcher = std::function<bool(std::string_view line)>;

// The line holds text, in exactly that case.
LineMatcher holds(std::string_view text);
// The line holds text in any letter case.
LineMatcher holds_any_case(std::string_view text);
// The line's command runs the program file: the name stands as a whole path
// component, after the start or a separator, and ends the program's path
// (a blank, the end, or ".exe" follows), in any letter case. A directory
// that merely contains the name (/bbs/lotto-world/ for "lotto") does not
// count.
LineMatcher runs_program(std::string_view file);

// True when some line of the list matches (false when it is missing).
bool has_line(std::string_view path, const LineMatcher& match);

// Appends the lines to the file. Only a missing file is created, and only
// with create_if_missing: an existing one that cannot be opened is never
// replaced by an empty one; either failure is a run-time error.
void add_lines(std::string_view path, const std::vector<std::string>& lines, bool create_if_missing);

// The lines without the last one that matches and the line after it; false
// (lines unchanged) when none matches.
bool remove_last_entry(std::vector<std::string>& lines, const LineMatcher& match);

// Removes every two-line entry whose first line matches; returns how many.
int remove_entries(std::vector<std::string>& lines, const LineMatcher& match);

}  // namespace host
