/*
 * Under orvtime.dat's lock, compares the stamp stored in the day file with one computed from
 * today's date; on a mismatch it writes today's stamp first, then replaces orvtime.dat with a
 * record holding only the current directory.
 */
#include "cave/daily_reset.hpp"

#include "platform/files.hpp"
#include "platform/lock_file.hpp"
#include "platform/paths.hpp"

namespace orvtime {

namespace {

constexpr size_t kStampLineMax = 80;

int stamp_value(const plat::LocalDate& date) { return date.year + date.month + date.day; }

}  // namespace

std::string day_stamp(const plat::LocalDate& date) { return std::to_string(stamp_value(date)); }

bool DailyReset(const OrvtimeState& state) {
    std::string config = config_path(state.program_dir);
    plat::FileLock lock(config, false);
    plat::LocalDate today = plat::local_date();
    std::string stamp = day_stamp(today);
    // Writing today's sum minus one makes the first comparison always differ, e.g. 2020 stored
    // against 2021, so a fresh install starts a day.
    if (!plat::file_exists(kDayFile)) plat::rewrite_lines(kDayFile, {std::to_string(stamp_value(today) - 1)});
    plat::TextReader reader;
    reader.open(kDayFile);
    std::string stored = reader.read_line(kStampLineMax);
    reader.close();
    // Any other stored text, including an empty or foreign line, counts as a new day.
    if (stored == stamp) return false;

    plat::rewrite_lines(kDayFile, {stamp});
    CaveConfig fresh;
    fresh.host_path = plat::current_dir();
    WriteConfigFile(config, fresh);
    return true;
}

}  // namespace orvtime
