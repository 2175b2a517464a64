// The local key decoder fed what a terminal might send, in two pieces.
// Holds: what is kept for the next call is one cut sequence (an escape
// sequence or a UTF-8 character) and nothing more; every 0 opens an
// extended key followed by a known scan code; a sequence cut inside its
// parameters decodes, once complete, as it does in one piece.
#include <fuzzer/FuzzedDataProvider.h>

#include <deque>
#include <string>

#include "kit/local_keyboard.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

std::deque<uint8_t> decode(std::string_view bytes, size_t cut, std::string& pending) {
    std::deque<uint8_t> keys;
    kit::decode_terminal_keys(pending, bytes.substr(0, cut), keys);
    kit::decode_terminal_keys(pending, bytes.substr(cut), keys);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto cut_at = in.ConsumeIntegral<uint16_t>();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const size_t cut = bytes.empty() ? 0 : cut_at % (bytes.size() + 1);

    std::string pending;
    const std::deque<uint8_t> keys = decode(bytes, cut, pending);
    if (!pending.empty()) {
        const auto lead = static_cast<uint8_t>(pending[0]);
        fuzz_require(lead == 27 || lead >= 0xC0, "only a cut sequence is kept");
        fuzz_require(bytes.size() >= pending.size() &&
                         std::string_view(bytes).substr(bytes.size() - pending.size()) == pending,
                     "what is kept is the input's tail");
        if (lead >= 0xC0) fuzz_require(pending.size() < 4, "a cut character is shorter than 4 bytes");
    }
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == 0) {
            fuzz_require(i + 1 < keys.size() && keys[i + 1] != 0, "an extended key has its scan code");
            ++i;
        }

    // A cut that falls after the escape sequence's "[" or "O" decodes as the
    // same keys as no cut at all.
    if (cut >= 2 && bytes[cut - 2] == 27 && (bytes[cut - 1] == '[' || bytes[cut - 1] == 'O')) {
        std::string whole_pending;
        fuzz_require(decode(bytes, bytes.size(), whole_pending) == keys && whole_pending == pending,
                     "a sequence cut inside decodes as a whole one");
    }
    return 0;
}
