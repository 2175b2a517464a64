// Mail to players: the host's per-player mail files "mail" + record number
// + ".dat", text files the host shows to the player at the next login and
// then clears. Modules only append.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// dir + "mail" + record number in decimal + ".dat" (dir may be empty for
// the current directory, or end in a separator).
std::string mail_file_name(std::string_view dir, int32_t record);

// Appends the lines (CR LF) in one write, never truncating, so two nodes
// mailing one player at once never mix their lines. A file this call
// creates holds first_if_new before them, in the same write. With lock, the
// file's lock file is held around the append, its must-exist check on when
// the file exists.
void append_mail(std::string_view path, const std::vector<std::string>& lines, std::string_view first_if_new = {},
                 bool lock = false);

}  // namespace host
