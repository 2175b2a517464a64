/*
 * Runs the CONFIG session at the local console. install takes the host directory from an existing
 * orvtime.dat, or asks for it, then appends the registry entry and writes a fresh orvtime.dat.
 * After that, uninstall_menu repeats until the operator leaves. UninstallEntry removes the
 * program's last entry from 3rdparty.dat, or ends the program when none matches. orvtime_program
 * builds the entry from the program's directory and the name it was started as.
 */
#include "cave/installer.hpp"

#include "cave/cave_config.hpp"
#include "cave/registry_entry.hpp"
#include "common/colour_writers.hpp"
#include "common/install_screens.hpp"
#include "common/text_helpers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "kit/door_session.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace orvtime {

namespace {

// The directory offered when the host directory has to be asked for.
constexpr char kDefaultHostDir[] = "C:\\drakmoor\\";
constexpr char kProgramFile[] = "orvtime";
constexpr unsigned char kEndKey = 255;

// Registers the program and starts its data file afresh; returns the host
// directory it was registered in.
std::string install(const std::string& program_dir) {
    kit::local_clear_screen();
    common::local_write_line_codes("                    `%Orv Time Setup!");
    common::local_write_line_codes("");
    std::string config = config_path(program_dir);
    std::string host_dir;
    // An orvtime.dat with an empty host_path falls through to the question below.
    if (plat::file_exists(config)) host_dir = LoadConfig(config, true).host_path;
    if (host_dir.empty()) host_dir = common::ask_host_dir(kDefaultHostDir, host::kRegistryFile);

    InstallEntry(host_dir, orvtime_program());
    // A default-built config replaces the old file, so every played-today flag is cleared.
    CaveConfig fresh;
    fresh.host_path = host_dir;
    SaveConfig(config, fresh);
    return host_dir;
}

// False when the operator chose to leave.
bool uninstall_menu(const std::string& program_dir, const std::string& host_dir) {
    kit::local_clear_screen();
    common::local_write_line_codes("`0(`2U`0)`2ninstall OrvTime");
    common::local_write_line_codes("`0(`2Q`0)`2uit CONFIG");
    char key = kit::door_read_key();
    // The key is compared as unsigned char because plain char may be signed, which would make 255
    // read as -1.
    if (static_cast<unsigned char>(key) == kEndKey) return false;
    char choice = plat::ascii_upper(key);
    if (choice == 'Q') return false;
    if (choice == 'U') {
        UninstallEntry(host_dir, orvtime_program());
        std::string config = config_path(program_dir);
        if (plat::file_exists(config)) plat::delete_file(config);
        common::show_uninstalled();
    }
    // Every other key, and a finished uninstall, shows the menu again.
    return true;
}

}  // namespace

void InstallEntry(std::string_view host_dir, const host::ModuleProgram& program) {
    host::add_lines(host::registry_path(host_dir), RegistryEntry(program), true);
    common::show_installed();
}

void UninstallEntry(std::string_view host_dir, const host::ModuleProgram& program) {
    std::string path = host::registry_path(host_dir);
    std::vector<std::string> lines = plat::read_lines(path, std::string::npos);
    if (!host::remove_last_entry(lines, host::holds(program.file))) {
        common::local_write_line_codes("Orvald's Timer has not been installed yet!");
        // The program ends with code 0 and 3rdparty.dat is not rewritten.
        plat::halt(0);
    }
    plat::rewrite_lines(path, lines);
}

host::ModuleProgram orvtime_program() {
    // With no arguments, or an empty base name, the file name falls back to kProgramFile.
    std::string file = plat::base_name(kit::door_args().empty() ? std::string() : kit::door_args()[0]);
    // Absolute: the host starts its modules from its own directory.
    return {plat::absolute_dir(kit::door_program_dir()), file.empty() ? kProgramFile : file};
}

void RunInstaller(const std::string& program_dir) {
    std::string host_dir = install(program_dir);
    // The loop has an empty body: uninstall_menu does all the work and returns false to stop.
    while (uninstall_menu(program_dir, host_dir)) {
    }
}

}  // namespace orvtime
