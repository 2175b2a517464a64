// "CONFIG": the setup screen on the local console.
#include "common/colour_writers.hpp"
#include "common/install_screens.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/terminal.hpp"
#include "team/operator_runs.hpp"
#include "team/registry_entry.hpp"

namespace kelvane {

namespace {

// Offered when the setup asks for the host's directory, which happens only when the configuration
// gives none.
constexpr char kDefaultHostDir[] = "c:\\drakmoor\\";

// The program as the host will start it: an absolute directory, since the
// host runs its modules from its own directory.
host::ModuleProgram this_program(const KelvaneState& s, std::string_view argv0) {
    std::string dir = plat::absolute_dir(s.program_dir);
    std::string file = plat::base_name(argv0);
    // An argv0 with no base name falls back to "kelvane", so the entry never names an empty
    // program.
    if (file.empty()) file = "kelvane";
    return {dir, file};
}

void write_config(const KelvaneState& s, const std::string& extra) {
    // The configuration is two lines: the host directory, then the extra line as it was read.
    plat::rewrite_lines(s.config_path(), {s.host_dir, extra});
}

void install(const KelvaneState& s, const host::ModuleProgram& program) {
    if (AlreadyInstalled(s.host_dir, program)) return;
    InstallEntry(s.host_dir, program);
}

void uninstall(KelvaneState& s, const host::ModuleProgram& program) {
    plat::TextReader cfg;
    // The host directory is re-read from the configuration when it opens, so the uninstall works
    // on what is stored; otherwise the directory set earlier in the setup stays.
    if (cfg.try_open(s.config_path()) == 0) {
        s.host_dir = cfg.read_line(255);
        cfg.close();
    }
    // Shows the full path of the registry file that is about to be rewritten.
    common::local_write_line_codes(s.host_dir + host::kRegistryFile);
    if (!UninstallEntry(s.host_dir, program)) return;
    // The configuration is deleted only after an entry was removed; a failed uninstall keeps it.
    plat::delete_file_if_possible(s.config_path());
    common::show_uninstalled();
}

}  // namespace

bool AlreadyInstalled(std::string_view host_dir, const host::ModuleProgram& program) {
    // Matches the file name in any case here, while UninstallEntry matches it with exact case
    // through holds.
    if (!host::has_line(host::registry_path(host_dir), host::holds_any_case(program.file))) return false;
    common::local_write_line_codes("");
    common::local_write_line_codes("`2  You've already installed Kelvane!");
    common::local_write_line_codes("");
    common::local_write_codes("`2<`0MORE`2>");
    kit::door_read_key();
    return true;
}

void InstallEntry(std::string_view host_dir, const host::ModuleProgram& program) {
    host::add_lines(host::registry_path(host_dir), RegistryEntry(program), false);
    std::string maint = std::string(host_dir) + host::kMaintFile;
    // Without maint.bat only the registry file gets the entry.
    if (plat::file_exists(maint)) host::add_lines(maint, {MaintLine(program)}, false);
    common::show_installed();
}

bool UninstallEntry(std::string_view host_dir, const host::ModuleProgram& program) {
    std::string path = host::registry_path(host_dir);
    std::vector<std::string> lines = plat::read_lines(path, std::string::npos);
    // The copy holds the registry as it was read, and it is written before anything is changed.
    plat::rewrite_lines("temp.$$$", lines);
    if (!host::remove_last_entry(lines, host::holds(program.file))) {
        common::local_write_line_codes("Kelvane has not been installed yet!");
        common::local_write_codes("`2  <MORE>");
        kit::door_read_key();
        return false;
    }
    // Reached only when an entry was found, so a registry without one is left untouched.
    plat::rewrite_lines(path, lines);
    return true;
}

void ShowUsage() {
    for (const char* line : {"", "    KELVANE Commandline Options", "", "    CONFIG   -  Run Kelvane Configuration",
                             "    MAINT    -  Run Kelvane Maintenance"})
        kit::local_report_line(line);
}

void RunSetup(KelvaneState& s, std::string_view argv0) {
    host::ModuleProgram program = this_program(s, argv0);
    kit::local_clear_screen();
    common::local_write_line_codes("                    `%Kelvane Setup!");
    common::local_write_line_codes("");

    // An existing configuration supplies the host directory (first line, up to 255 characters) and
    // the extra line (up to 12).
    bool had_config = plat::file_exists(s.config_path());
    std::string path;
    std::string extra;
    if (had_config) {
        plat::TextReader cfg;
        cfg.open(s.config_path());
        path = cfg.read_line(255);
        extra = cfg.read_line(12);
        cfg.close();
    }
    // The question comes when there is no configuration or its first line is empty; extra is
    // cleared so the new configuration starts with an empty second line.
    bool asked = path.empty();
    if (asked) {
        path = common::ask_host_dir(kDefaultHostDir, host::kRegistryFile);
        extra.clear();
    }
    s.host_dir = path;

    // On a first setup install runs and the configuration is written afterwards, even when install
    // stopped because the entry was already there.
    if (!had_config) {
        install(s, program);
        write_config(s, extra);
    } else if (asked) {
        // A configuration without its host directory gets the one just
        // asked for, rather than asking again at every setup.
        write_config(s, extra);
    }

    // Redraws the menu after each key; keys other than Q and U are ignored.
    for (;;) {
        kit::local_clear_screen();
        common::local_write_line_codes("");
        common::local_write_line_codes("  `0(`2U`0)`2ninstall Kelvane");
        common::local_write_line_codes("  `0(`2Q`0)`2uit CONFIG");
        common::local_write_line_codes("");
        common::local_write_codes("  `2Your command: `%");
        char key = kit::door_read_key();
        if (key == 'Q' || key == 'q') return;
        // An uninstall does not leave the loop; only Q ends the setup.
        if (key == 'U' || key == 'u') uninstall(s, program);
    }
}

}  // namespace kelvane
