// GRUMBOLD.DAT fed any bytes, through the one operation that consumes a
// visit. Holds: afterwards the file holds a whole record; of a file that
// held one, every byte but the visit flags and the day is written back as
// it was read, and the caller's flag is cleared; a visit is granted only
// when the caller's flag was set or a new day began.
#include <fuzzer/FuzzedDataProvider.h>

#include "neighbour/grumbold_data.hpp"
#include "platform/files.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto record = in.ConsumeIntegralInRange<int32_t>(0, grumbold::kVisitFlags - 1);
    const auto today = in.ConsumeIntegral<int32_t>();
    const std::string before = in.ConsumeRemainingBytesAsString();
    const std::string path = fuzz_file(grumbold::kDataFile, before);

    const bool may_visit = grumbold::TakeVisit(path, record, today);
    const std::string after = plat::read_file(path).value_or(std::string());
    fuzz_require(after.size() == std::max(before.size(), grumbold::kGrumboldDataSize), "a whole record");
    grumbold::GrumboldData stored;
    std::copy_n(after.begin(), grumbold::kGrumboldDataSize, stored.bytes.begin());
    fuzz_require(!stored.may_visit(record) && stored.last_day() == today, "the visit is taken today");
    if (before.size() < grumbold::kGrumboldDataSize) return 0;

    grumbold::GrumboldData read;
    std::copy_n(before.begin(), grumbold::kGrumboldDataSize, read.bytes.begin());
    const bool new_day = read.last_day() != today;
    fuzz_require(may_visit == (new_day || read.may_visit(record)), "a visit only when the flag allows");
    for (size_t i = 0; i < after.size(); ++i) {
        const bool flag = i < static_cast<size_t>(grumbold::kVisitFlags);
        const bool day = i >= grumbold::data_offset::last_day && i < grumbold::data_offset::last_day + 4;
        if (!flag && !day) fuzz_require(after[i] == before[i], "reserved bytes are written back as read");
        if (flag && i != static_cast<size_t>(record) && !new_day)
            fuzz_require(after[i] == before[i], "other callers' flags stay");
    }
    return 0;
}
