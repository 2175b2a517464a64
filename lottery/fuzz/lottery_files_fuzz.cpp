// lottery's own files fed any bytes (the first byte picks one):
// lottery.CFG, read for the host's directory; MAINT.DAT through the day's
// reset; USERS.DAT through the turn-away check. Holds: the directory ends in
// a separator (or is the program's own); after the reset MAINT.DAT holds
// today's date, and the turn-away list is kept only when it already did;
// any list can be read.
#include <fuzzer/FuzzedDataProvider.h>

#include "lottery/lottery.hpp"
#include "platform/files.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_dir;
using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string dir = fuzz_dir().path() + "/";
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            fuzz_file(lottery::kConfigFile, in.ConsumeRemainingBytesAsString());
            const std::string host = lottery::LoadConfig(dir);
            fuzz_require(host.empty() || host.back() == '\\' || host.back() == '/', "a directory");
            break;
        }
        case 1: {
            plat::LocalDate today;
            today.year = in.ConsumeIntegralInRange<int>(1980, 2100);
            today.month = in.ConsumeIntegralInRange<int>(1, 12);
            today.day = in.ConsumeIntegralInRange<int>(1, 31);
            const std::string maint = in.ConsumeRemainingBytesAsString();
            fuzz_file(lottery::kMaintFile, maint);
            fuzz_file(lottery::kUsersFile, "7\r\n");
            lottery::DailyReset(dir, today);
            const std::string date = lottery::DateText(today);
            const std::string after = plat::read_file(dir + lottery::kMaintFile).value_or("");
            fuzz_require(after.substr(0, date.size()) == date, "MAINT.DAT holds today's date");
            fuzz_require(plat::file_exists(dir + lottery::kUsersFile) == (after == maint),
                         "the list is emptied exactly on a new day");
            break;
        }
        default: {
            fuzz_file(lottery::kUsersFile, in.ConsumeRemainingBytesAsString());
            (void)lottery::TurnedAway(dir, 7);
            break;
        }
    }
    return 0;
}
