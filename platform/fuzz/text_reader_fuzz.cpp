// The text-line reader fed any file. Holds: a line holds no line end and at
// most the caller's maximum; a line cut to the maximum is the start of the
// same line read whole; lines read whole and written back (CR LF) read back
// the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto max = in.ConsumeIntegralInRange<size_t>(0, 300);
    const std::string path = fuzz_file("text.txt", in.ConsumeRemainingBytesAsString());

    const std::vector<std::string> whole = plat::read_lines(path, std::numeric_limits<size_t>::max());
    plat::TextReader reader;
    reader.open(path);
    size_t n = 0;
    while (!reader.eof()) {
        const std::string line = reader.read_line(max);
        fuzz_require(line.find_first_of("\r\n") == std::string::npos, "a line holds no line end");
        fuzz_require(line.size() <= max, "a line is cut to the maximum");
        fuzz_require(n < whole.size() && whole[n].compare(0, line.size(), line) == 0,
                     "a cut line starts the whole one");
        ++n;
    }
    fuzz_require(n == whole.size(), "as many lines cut as whole");

    plat::rewrite_lines(path, whole);
    fuzz_require(plat::read_lines(path, std::numeric_limits<size_t>::max()) == whole,
                 "lines written back read back the same");
    return 0;
}
