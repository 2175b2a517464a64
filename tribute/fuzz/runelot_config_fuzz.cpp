// runelot.dat and runeplay.dat fed any bytes (the first byte picks one).
// Holds: the configuration gives the host's directory and a day in 16 bits,
// or ends the run with the range-check or bad-number error, nothing else;
// the flags of any file read as that file's bytes, missing ones as "not
// played"; the caller's flag saved changes that one byte alone.
#include <fuzzer/FuzzedDataProvider.h>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/testing/fuzz_support.hpp"
#include "tribute/lotto_files.hpp"

using plat::testing::fuzz_dir;
using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    runelot::RunelotState run;
    run.program_dir = fuzz_dir().path() + "/";
    if (in.ConsumeBool()) {
        fuzz_file(runelot::kConfigFile, in.ConsumeRemainingBytesAsString());
        try {
            fuzz_require(runelot::LoadConfig(run), "an existing file is read");
        } catch (const plat::RunError& e) {
            fuzz_require(e.code == plat::rte::range_check || e.code == plat::rte::bad_numeric_format,
                         "a bad day is a range or number error");
        }
        fuzz_require(run.host_dir.size() <= 255, "the directory is one line");
        return 0;
    }
    run.record = in.ConsumeIntegralInRange<int32_t>(0, runelot::kFlagCount - 1);
    const std::string flags = in.ConsumeRemainingBytesAsString();
    fuzz_file(runelot::kFlagsFile, flags);
    runelot::LoadFlags(run);
    for (size_t i = 0; i < run.flags.size(); ++i)
        fuzz_require(run.flags[i] == (i < flags.size() ? static_cast<uint8_t>(flags[i]) : 0), "flags as stored");
    run.flags[static_cast<size_t>(run.record)] = 1;
    runelot::SaveFlag(run);
    std::string expected = flags;
    if (expected.size() <= static_cast<size_t>(run.record)) expected.resize(static_cast<size_t>(run.record) + 1);
    expected[static_cast<size_t>(run.record)] = 1;
    fuzz_require(plat::read_file(run.program_dir + runelot::kFlagsFile) == expected, "one byte changes");
    return 0;
}
