// kelvane in the host's module list and nightly batch file: its entry, its
// maintenance line, and the install and uninstall of both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/registry.hpp"

namespace kelvane {

// The two lines of the entry: the program with "-Dinfo.*", so the kit finds
// the caller's session in the node's info file in the host's directory.
inline std::vector<std::string> RegistryEntry(const host::ModuleProgram& program) {
    return {program.dir + program.file + " * -Dinfo.*", "`0Team Options"};
}

// The line in maint.bat: the program's path + " MAINT".
inline std::string MaintLine(const host::ModuleProgram& program) { return program.dir + program.file + " MAINT"; }

// When host_dir + 3rdparty.dat has a line holding the program's file name in
// any letter case, shows "`2  You've already installed Kelvane!" and the
// more prompt, waits for a key and returns true.
bool AlreadyInstalled(std::string_view host_dir, const host::ModuleProgram& program);
// Appends the entry (3rdparty.dat must exist: run-time error 2 otherwise)
// and, when host_dir has maint.bat, the maintenance line; then shows
// "`%Installed!" and waits for a key.
void InstallEntry(std::string_view host_dir, const host::ModuleProgram& program);
// Copies 3rdparty.dat into "temp.$$$" (working directory, left behind) and
// rewrites it without the last line holding the program's file name (exact
// case) and the line after it. Returns true when it found one; otherwise
// shows "Kelvane has not been installed yet!" and "`2  <MORE>", waits for a
// key and returns false.
bool UninstallEntry(std::string_view host_dir, const host::ModuleProgram& program);

}  // namespace kelvane
