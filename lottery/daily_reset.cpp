#include "lottery/lottery.hpp"

#include <fcntl.h>

#include <optional>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/val.hpp"

namespace lottery {

namespace {

std::string two_digits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string DateText(const plat::LocalDate& date) {
    return std::to_string(date.year) + two_digits(date.month) + two_digits(date.day);
}

namespace {

// How long a node waits for another one that is making the day's reset.
constexpr uint64_t kResetWaitMs = 5000;
constexpr int kResetStepMs = 50;

// The first line of text, without its line end.
std::string first_line(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

void DailyReset(const std::string& program_dir, const plat::LocalDate& today) {
    std::string date = DateText(today);
    std::string users = program_dir + kUsersFile;
    // MAINT.DAT is held exclusively from the look at its date to the new
    // date: a second node starting the same new day waits, then finds the
    // date written and leaves alone the list the first node's callers are
    // already on.
    plat::FileHandle maint;
    uint64_t start = plat::clock().tick_ms();
    int code;
    while ((code = maint.try_open(program_dir + kMaintFile, plat::Access::read_write, plat::Share::exclusive,
                                  O_CREAT)) == plat::rte::access_denied &&
           plat::clock().tick_ms() - start < kResetWaitMs)
        plat::sleep_ms(kResetStepMs);
    // Another node keeps it longer than a reset takes: going on could check
    // callers against yesterday's list, so the visit ends with the error.
    if (code == plat::rte::access_denied) plat::run_error(code);
    std::optional<std::string> text = code == 0 ? plat::read_from(maint, 0) : std::nullopt;
    std::string last = text && !text->empty() ? first_line(*text) : "0";
    if (last == date) return;
    // Another node starting the same new day may have deleted it already.
    if (plat::file_exists(users)) {
        int deleted = plat::try_delete_file(users);
        if (deleted != 0 && deleted != plat::rte::file_not_found) plat::run_error(deleted);
    }
    // MAINT.DAT that cannot be created or opened: nothing more happens.
    if (code == 0) plat::overwrite(maint, date + "\r\n");
}

bool TurnedAway(const std::string& program_dir, int32_t record) {
    std::string users = program_dir + kUsersFile;
    if (!plat::file_exists(users)) return false;
    plat::TextReader file;
    if (file.try_open(users) != 0) return false;
    bool listed = false;
    while (!file.eof())
        if (plat::val_or(file.read_line(255), -1) == record) listed = true;
    file.close();
    return listed;
}

void RecordVisitor(const std::string& program_dir, int32_t record) {
    plat::append_text(program_dir + kUsersFile, std::to_string(record) + "\r\n");
}

}  // namespace lottery
