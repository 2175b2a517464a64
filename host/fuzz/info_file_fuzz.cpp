// The host's info file fed any file. Holds: at most 14 lines of at most 30
// characters are read; rewriting the minutes changes line 5 alone and
// writes every other line back as the file held it, uncut.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "host/info_file.hpp"
#include "platform/files.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto minutes = in.ConsumeIntegral<int32_t>();
    const std::string path = fuzz_file("info.1", in.ConsumeRemainingBytesAsString());

    const host::InfoFile info = host::read_info_file(path);
    fuzz_require(info.lines.size() <= host::kInfoLines, "at most 14 lines");
    for (const std::string& line : info.lines) fuzz_require(line.size() <= host::kInfoLineMax, "lines of 30");
    (void)info.record_number();
    fuzz_require(info.caller_name().size() <= host::kInfoLineMax, "the name is within its line");

    std::vector<std::string> before = plat::read_lines(path, std::string::npos);
    host::rewrite_info_minutes(path, minutes);
    const std::vector<std::string> after = plat::read_lines(path, std::string::npos);
    if (before.size() < host::kInfoLines) before.resize(host::kInfoLines);
    before[4] = std::to_string(minutes);
    fuzz_require(after == before, "only line 5 changes");
    return 0;
}
