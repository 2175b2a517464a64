// Text between the programs (code page 437) and a local UTF-8 terminal: the
// kit's conversions.
#pragma once

#include <string>
#include <string_view>

#include "kit/cp437.hpp"

namespace sandbox {

// CP437 output as a UTF-8 terminal shows it. Bytes below 128 pass
// unchanged: they carry the ANSI sequences, line ends, backspace and bell.
inline std::string cp437_for_terminal(std::string_view text) { return kit::cp437_to_utf8_stream(text); }

// UTF-8 keys from the terminal turned into CP437. A sequence split between
// two reads is completed by the next one; characters CP437 lacks are
// dropped; bytes below 128 pass unchanged.
using KeyDecoder = kit::Utf8Decoder;

}  // namespace sandbox
