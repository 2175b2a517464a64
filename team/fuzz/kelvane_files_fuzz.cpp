// kelvane's own files fed any bytes (the first byte picks one):
// kelvane.cfg read at start-up; teamdraw.dat and kvtime.dat through the
// daily reset and the table's load; teamfile.dat through the purge of
// empty teams. Holds: the configuration lines are cut to their lengths;
// after the daily reset the table is whole and a table kept for today is
// left byte for byte; the purge keeps every team with members byte for
// byte and in order, and leaves a damaged file (no whole number of
// records) as it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/testing/fuzz_support.hpp"
#include "team/team_files.hpp"

using plat::testing::fuzz_dir;
using plat::testing::fuzz_file;
using plat::testing::fuzz_require;

namespace {

std::string file_bytes(const std::string& path) { return plat::read_file(path).value_or(std::string()); }

void team_file(const kelvane::KelvaneState& s, const std::string& bytes) {
    fuzz_file(kelvane::kTeamFile, bytes);
    std::vector<std::string> with_members;
    for (size_t at = 0; at + kelvane::kTeamRecordSize <= bytes.size(); at += kelvane::kTeamRecordSize) {
        const std::string record = bytes.substr(at, kelvane::kTeamRecordSize);
        if (std::any_of(record.begin() + kelvane::team_offset::members,
                        record.begin() + kelvane::team_offset::members + kelvane::kPlayerSlots,
                        [](char c) { return c != 0; }))
            with_members.push_back(record);
    }
    kelvane::PurgeEmptyTeams(s);
    const std::string after = file_bytes(s.team_file());
    std::string expected;
    for (const std::string& r : with_members) expected += r;
    if (bytes.size() % kelvane::kTeamRecordSize != 0)
        fuzz_require(after == bytes, "a damaged file stays as it is");
    else if (with_members.size() * kelvane::kTeamRecordSize == bytes.size())
        fuzz_require(after == bytes, "a file without empty teams stays as it is");
    else
        fuzz_require(after == expected, "the teams with members are kept whole and in order");
}

// The allowance table and the day file are in the working directory: the
// scratch directory while an input runs, and libFuzzer's own directory
// (its corpus paths may be relative to it) between inputs.
class InScratch {
public:
    InScratch() { std::filesystem::current_path(fuzz_dir().path()); }
    ~InScratch() { std::filesystem::current_path(was_); }
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;

private:
    std::filesystem::path was_ = std::filesystem::current_path();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InScratch in_scratch;
    // Damage is told to the error log, which would grow with every run.
    plat::try_delete_file(plat::kErrorLog);
    FuzzedDataProvider in(data, size);
    kelvane::KelvaneState s;
    s.program_dir = fuzz_dir().path() + "/";
    s.node = "1";
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            fuzz_file(kelvane::kConfigFile, in.ConsumeRemainingBytesAsString());
            kelvane::LoadConfig(s);
            fuzz_require(s.host_dir.size() <= 255 && s.config_extra.size() <= 12, "lines cut to their lengths");
            break;
        }
        case 1: {
            fuzz_file(kelvane::kDayFile, in.ConsumeRandomLengthString(20));
            const std::string table = in.ConsumeRemainingBytesAsString();
            fuzz_file(kelvane::kDrawFile, table);
            for (auto& player : s.players) player.set_level(static_cast<int16_t>(table.size() % 40));
            kelvane::DailyReset(s);
            kelvane::LoadDrawTable(s);
            const std::string after = file_bytes(kelvane::kDrawFile);
            fuzz_require(after.size() >= kelvane::kDrawTableSize, "the table is whole");
            if (after != table) fuzz_require(after.size() == kelvane::kDrawTableSize, "a new table is one record");
            fuzz_require(file_bytes(kelvane::kDayFile) == s.day_key + "\r\n" || after == table,
                         "a new table goes with today's key");
            break;
        }
        default:
            team_file(s, in.ConsumeRemainingBytesAsString());
            break;
    }
    return 0;
}
