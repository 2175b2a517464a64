// orvtime.dat fed any bytes. Holds: a whole record decodes and encodes back
// byte for byte (but for the unused bytes after the path); a host path and
// flags encoded decode as they were (the path cut to 255); the caller's
// flag saved over the file changes only the path and that flag.
#include <fuzzer/FuzzedDataProvider.h>

#include "cave/cave_config.hpp"
#include "platform/files.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto record = in.ConsumeIntegralInRange<int32_t>(-1, 150);
    const std::string host = in.ConsumeRandomLengthString(300);
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());

    const orvtime::CaveConfig config = orvtime::decode_config(std::span<const uint8_t>(first, bytes.size()));
    const auto encoded = orvtime::encode_config(config);
    // Of a whole record every byte comes back but those after the path's
    // characters, which carry nothing.
    if (bytes.size() == orvtime::kCaveConfigSize)
        for (size_t i = 0; i < orvtime::kCaveConfigSize; ++i)
            if (i <= first[0] || i >= orvtime::kHostPathArea)
                fuzz_require(encoded[i] == first[i], "a whole record comes back byte for byte");
    orvtime::CaveConfig mine = config;
    mine.host_path = host;
    const orvtime::CaveConfig back = orvtime::decode_config(orvtime::encode_config(mine));
    fuzz_require(back.host_path == host.substr(0, orvtime::kHostPathArea - 1) && back.played == mine.played,
                 "decode(encode(x)) == x");

    const std::string path = fuzz_file(orvtime::kConfigFile, bytes);
    orvtime::SaveCallerFlag(path, host, record, true);
    orvtime::CaveConfig saved = orvtime::ReadConfigFile(path);
    fuzz_require(saved.host_path == back.host_path, "the path is saved");
    for (size_t r = 0; r < orvtime::kPlayedCount; ++r)
        fuzz_require(saved.played[r] == (static_cast<int32_t>(r) == record ? 1 : config.played[r]),
                     "only the caller's flag changes");
    return 0;
}
