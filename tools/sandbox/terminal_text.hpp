// Text between the programs (code page 437) and a local UTF-8 terminal.
#pragma once

#include <string>
#include <string_view>

#include "kit/cp437.hpp"

namespace sandbox {

// CP437 output as a UTF-8 terminal shows it. Bytes below 128 pass
// unchanged: they carry the ANSI sequences, line ends, backspace and bell.
std::string cp437_for_terminal(std::string_view text);

// UTF-8 keys from the terminal turned into CP437: the kit's decoder.
using KeyDecoder = kit::Utf8KeyDecoder;

}  // namespace sandbox
