// The install screens kelvane and orvtime share, at the local console
// (these run in the CONFIG mode, without a caller; keys come from the local
// keyboard).
#pragma once

#include <string>
#include <string_view>

namespace common {

// Asks for the host's directory until it holds the file list_file (the
// host's module list, host::kRegistryFile): the prompt
// "  `2Please enter your DRAKMOOR path `0(`$C:\DRAKMOOR\`0)`!:`% ", an empty
// answer meaning default_dir, then "`2Path is..." and "`0VERIFIED!" or
// "`4INVALID". Returns the accepted directory with its final separator.
std::string ask_host_dir(std::string_view default_dir, std::string_view list_file);

// An empty line, "`%Installed!", an empty line and "`2<`0MORE`2>", then a
// key.
void show_installed();

// "`%Uninstalled!" and "`2<`0MORE`2>", then a key.
void show_uninstalled();

}  // namespace common
