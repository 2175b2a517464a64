/*
 * Console screens for installing and removing a module. ask_host_dir keeps prompting on the local
 * console until the typed directory holds the named list file; an empty answer stands for the
 * default directory. Each of the two result screens waits for a key before it returns.
 */
#include "common/install_screens.hpp"

#include "common/colour_writers.hpp"
#include "kit/door_input.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"

namespace common {

namespace {

// Longest path the prompt accepts.
constexpr int kPathInputMax = 255;

}  // namespace

std::string ask_host_dir(std::string_view default_dir, std::string_view list_file) {
    for (;;) {
        local_write_line_codes("");
        local_write_codes("  `2Please enter your DRAKMOOR path `0(`$C:\\DRAKMOOR\\`0)`!:`% ");
        std::string path = kit::door_input_line(kPathInputMax);
        if (path.empty()) path = default_dir;
        local_write_line_codes("");
        local_write_codes("`2Path is...");
        // The final separator is added before the check so the list file's name can be appended to
        // the path directly.
        path = plat::with_final_separator(path);
        if (plat::file_exists(path + std::string(list_file))) {
            local_write_line_codes("`0VERIFIED!");
            return path;
        }
        local_write_line_codes("`4INVALID");
    }
}

void show_installed() {
    local_write_line_codes("");
    local_write_line_codes("`%Installed!");
    local_write_line_codes("");
    local_write_codes("`2<`0MORE`2>");
    kit::door_read_key();
}

void show_uninstalled() {
    local_write_line_codes("`%Uninstalled!");
    local_write_codes("`2<`0MORE`2>");
    kit::door_read_key();
}

}  // namespace common
