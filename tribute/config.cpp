// The install dialogue ("CONFIG"), at the local console without a caller:
// the host's directory, then install or uninstall.

#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "tribute/lotto_files.hpp"
#include "tribute/registry_entry.hpp"
#include "tribute/runelot.hpp"

namespace runelot {

namespace {

constexpr int kPathInputMax = 255;

// Asks until the directory holds the host's module list; an empty answer
// ends the program.
std::string AskHostDir() {
    for (;;) {
        kit::local_write_line("");
        kit::local_write_line("Enter the path to Drakmoor:");
        std::string dir = kit::door_input_line(kPathInputMax);
        if (dir.empty()) {
            kit::local_write_line("Exiting..");
            plat::halt(0);
        }
        dir = plat::with_final_separator(dir);
        bool verified = plat::file_exists(dir + host::kRegistryFile);
        kit::local_write_line(verified ? "Verified!" : "No good!");
        kit::local_write_line("");
        if (verified) return dir;
    }
}

}  // namespace

void InstallEntry(std::string_view host_dir, const host::ModuleProgram& program) {
    host::add_lines(host::registry_path(host_dir), RegistryEntry(program, host_dir), false);
}

int UninstallEntry(std::string_view host_dir, const host::ModuleProgram& program) {
    std::string path = host::registry_path(host_dir);
    std::vector<std::string> lines = plat::read_lines(path, std::string::npos);
    int removed = host::remove_entries(lines, host::runs_program(program.file));
    std::string temp = std::string(host_dir) + "igmtemp.dat";
    plat::rewrite_lines(temp, lines);
    // The rename replaces the list in one step: no moment without it.
    plat::rename_file(temp, path);
    return removed;
}

void RunConfig(const std::string& program_dir, const std::string& program_file) {
    std::string host_dir = AskHostDir();
    plat::TextReader config;
    bool installed = config.try_open(program_dir + kConfigFile) == 0;
    config.close();
    kit::local_write(installed ? "Uninstall Edric's Lotto? (Y/N) [Y] " : "Install Edric's Lotto? (Y/N) [Y] ");
    char key = plat::ascii_upper(kit::door_read_key());
    bool yes = key != 'N';
    kit::local_write_line(yes ? "Y" : "N");
    if (!yes) return;
    if (installed)
        Uninstall(host_dir, program_dir, program_file);
    else
        Install(host_dir, program_dir, program_file);
    kit::local_write_line("Done!");
}

void Install(const std::string& host_dir, const std::string& program_dir, const std::string& program_file) {
    // The entry names the program absolutely: the host starts it from its
    // own directory.
    InstallEntry(host_dir, host::ModuleProgram{plat::absolute_dir(program_dir), program_file});
    WriteConfig(program_dir, host_dir, -1);
    CreateFlags(program_dir);
}

void Uninstall(const std::string& host_dir, const std::string& program_dir, const std::string& program_file) {
    UninstallEntry(host_dir, host::ModuleProgram{plat::absolute_dir(program_dir), program_file});
    plat::delete_file(program_dir + kConfigFile);
    plat::delete_file(program_dir + kFlagsFile);
}

}  // namespace runelot
