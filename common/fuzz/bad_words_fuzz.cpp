// The name filter with any name and any BADWORDS.DAT (the input's first
// part is the name, the rest the file). Holds: the result is at most the
// maximum, holds no control byte, and a name filtered twice with no
// bad-words file is what it was after once.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "common/name_filter.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_dir;
using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto max = in.ConsumeIntegralInRange<size_t>(0, 80);
    const std::string name = in.ConsumeRandomLengthString(300);
    const std::string words = fuzz_file("BADWORDS.DAT", in.ConsumeRemainingBytesAsString());

    const std::string out = common::filter_name(name, max, words);
    fuzz_require(out.size() <= max, "cut to the maximum");
    fuzz_require(std::none_of(out.begin(), out.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }),
                 "no control byte");

    const std::string none = fuzz_dir() / "NOWORDS.DAT";
    const std::string once = common::filter_name(name, max, none);
    fuzz_require(common::filter_name(once, max, none) == once, "filtering twice changes nothing more");
    return 0;
}
