// runelot in the host's module list: its entry, and adding and removing it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/registry.hpp"

namespace runelot {

// The two lines of the entry: the program with "-D" and the host's info
// files, so the kit finds the caller's session there.
inline std::vector<std::string> RegistryEntry(const host::ModuleProgram& program, std::string_view host_dir) {
    return {program.dir + program.file + " -D" + std::string(host_dir) + "info.*", "`0Edric's Tribute Lotto"};
}

// Appends the entry; 3rdparty.dat must exist.
void InstallEntry(std::string_view host_dir, const host::ModuleProgram& program);
// Keeps every two-line entry whose first line does not run the program (its
// file name, in any letter case and with or without ".exe", ending the
// command's program path), through "igmtemp.dat" in host_dir renamed over
// 3rdparty.dat. Returns the number of entries removed.
int UninstallEntry(std::string_view host_dir, const host::ModuleProgram& program);

}  // namespace runelot
