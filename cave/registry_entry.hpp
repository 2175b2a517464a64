// orvtime in the host's module list: its entry, and adding and removing it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/registry.hpp"

namespace orvtime {

// The two lines of the entry: the program with "-Dinfo.*", so the kit finds
// the caller's session in the node's info file in the host's directory.
inline std::vector<std::string> RegistryEntry(const host::ModuleProgram& program) {
    return {program.dir + program.file + " * -Dinfo.*", "`%Orvald`2's Timer"};
}

// Appends the entry, creating 3rdparty.dat when it does not exist; then
// shows "`%Installed!" and waits for a key.
void InstallEntry(std::string_view host_dir, const host::ModuleProgram& program);
// Rewrites 3rdparty.dat without the last line holding the program's file
// name (exact case) and the line after it. Without such a line it writes
// "Orvald's Timer has not been installed yet!" and ends the program (exit
// code 0).
void UninstallEntry(std::string_view host_dir, const host::ModuleProgram& program);

}  // namespace orvtime
