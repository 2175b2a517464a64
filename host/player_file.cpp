/*
 * Reads and writes 236-byte player records through a RecordFile under a PlayerFileAccess policy.
 * Each call first builds a PolicyLock, which holds the lock file for the whole call when the
 * policy asks for it. It then opens through open_for, which retries as the policy says, reports
 * the failure code, and then raises a run-time error, goes on closed or skips. The lock is
 * released after the file is closed.
 */
#include "host/player_file.hpp"

#include <optional>

#include "platform/halt.hpp"
#include "platform/lock_file.hpp"

namespace host {

namespace {

using plat::Access;
using plat::RecordFile;
using plat::Share;

// Opens the file for one access; false when the policy skips it.
bool open_for(RecordFile& file, std::string_view path, Share share, WhenNotOpened when_not_opened,
              const PlayerFileAccess& access) {
    // Zero means opened. Any other value is the last failure code after all tries.
    int code = plat::try_open_retried(file, path, Access::read_write, share, access.retry);
    if (code == 0) return true;
    if (access.report_not_opened) access.report_not_opened(code);
    switch (when_not_opened) {
        case WhenNotOpened::run_error: plat::run_error(code);
        // Returns true with the file still closed, so the seek, read or write that follows reports
        // it as not open.
        case WhenNotOpened::go_on_closed: return true;
        case WhenNotOpened::skip: return false;
    }
    return false;
}

// Holds the file's lock file while it lives, when the policy asks for it.
class PolicyLock {
public:
    PolicyLock(std::string_view path, const PlayerFileAccess& access) {
        if (access.lock_file) lock_.emplace(path, true);
    }

private:
    // Stays empty when the policy asks for no lock. Once emplaced, it releases the lock file when
    // the PolicyLock goes out of scope.
    std::optional<plat::FileLock> lock_;
};

}  // namespace

bool read_player(std::string_view path, int32_t record, PlayerRecord& player, const PlayerFileAccess& access) {
    PolicyLock lock(path, access);
    RecordFile file(kPlayerRecordSize);
    if (!open_for(file, path, access.read_share, access.read_not_opened, access)) return false;
    // The record is read into a local, so the caller's player changes only after the read has
    // returned.
    PlayerRecord read;
    file.seek(record);
    file.read(read.bytes);
    file.close();
    player = read;
    return true;
}

PlayerRecord read_player(std::string_view path, int32_t record) {
    PlayerRecord player;
    read_player(path, record, player);
    return player;
}

bool write_player(std::string_view path, int32_t record, const PlayerRecord& player, const PlayerFileAccess& access) {
    PolicyLock lock(path, access);
    RecordFile file(kPlayerRecordSize);
    if (!open_for(file, path, access.write_share, access.write_not_opened, access)) return false;
    file.seek(record);
    file.write(player.bytes);
    file.close();
    return true;
}

std::vector<PlayerRecord> read_players(std::string_view path, size_t max, const PlayerFileAccess& access) {
    PolicyLock lock(path, access);
    RecordFile file(kPlayerRecordSize);
    std::vector<PlayerRecord> players;
    if (!open_for(file, path, access.read_share, access.read_not_opened, access)) return players;
    // Whole records only: a cut-off last record ends the table like the end
    // of the file does.
    int64_t present = file.record_count();
    // Example: three whole records plus 100 bytes give present 3, so three are read. A file of 152
    // records with max 150 stops at 150.
    while (static_cast<int64_t>(players.size()) < present && players.size() < max) {
        PlayerRecord player;
        file.read(player.bytes);
        players.push_back(player);
    }
    file.close();
    return players;
}

}  // namespace host
