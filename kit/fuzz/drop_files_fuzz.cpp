// The four drop-file readers fed any file: DOOR32.SYS, DOOR.SYS,
// DORINFO1.DEF and the host's info file (the first byte picks one).
// Holds: a reader fills the session and returns, whatever the lines hold,
// and record numbers it reads are never below -1.
#include <fuzzer/FuzzedDataProvider.h>

#include "kit/drop_files.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto which = in.ConsumeIntegralInRange<int>(0, 4);
    const std::string text = in.ConsumeRemainingBytesAsString();
    kit::DoorSession s;
    switch (which) {
        case 0: kit::read_door32_sys(fuzz_file("DOOR32.SYS", text), s); break;
        case 1: kit::read_door_sys(fuzz_file("DOOR.SYS", text), s); break;
        case 2: kit::read_dorinfo(fuzz_file("DORINFO1.DEF", text), s); break;
        case 3: kit::read_host_info(fuzz_file("INFO.1", text), s, true); break;
        default: kit::read_host_info(fuzz_file("INFO.2", text), s, false); break;
    }
    fuzz_require(s.user_record >= -1, "a record number is never below -1");
    fuzz_require(s.alias.size() <= 255 && s.real_name.size() <= 511, "names are lines of at most 255");
    return 0;
}
