// Reading and writing records of the host's player file under an access
// policy: how a program guards the file against the other nodes, how often
// it tries to open it, and what a file it could not open leads to. Each
// program folder holds its own policy and its own failure texts.
//
// Record n lies at byte n * 236. Failures that a policy does not handle are
// run-time errors (a record beyond the end of the file is error 100).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "host/player_record.hpp"
#include "platform/files.hpp"

namespace host {

inline constexpr char kPlayerFile[] = "player.dat";

// What a read or write does when every try to open the file failed.
enum class WhenNotOpened {
    run_error,     // a run-time error with the last failure code
    go_on_closed,  // goes on with the file closed: the read or write reports
                   // it as not open (run-time error 103)
    skip,          // nothing is read or written; the call returns false
};

struct PlayerFileAccess {
    // Holds the file's lock file (platform/lock_file.hpp, must exist) around
    // each read, write or load.
    bool lock_file = false;
    // The sharing mode of each open; deny_none everywhere is no guard.
    plat::Share read_share = plat::Share::deny_none;
    plat::Share write_share = plat::Share::deny_none;
    // How often each open is tried.
    plat::OpenRetry retry{};
    WhenNotOpened read_not_opened = WhenNotOpened::run_error;
    WhenNotOpened write_not_opened = WhenNotOpened::run_error;
    // Called with the last failure code before the above applies, to tell
    // the caller; it may end the program.
    std::function<void(int code)> report_not_opened = nullptr;
};

// Plain access: open once, a failure is a run-time error.
inline const PlayerFileAccess kPlainAccess{};

// Reads record into player; false (player untouched) when the policy skips
// a file it could not open.
bool read_player(std::string_view path, int32_t record, PlayerRecord& player,
                 const PlayerFileAccess& access = kPlainAccess);
PlayerRecord read_player(std::string_view path, int32_t record);
// False (nothing written) when the policy skips a file it could not open.
bool write_player(std::string_view path, int32_t record, const PlayerRecord& player,
                  const PlayerFileAccess& access = kPlainAccess);

// Reads records 0, 1, 2 ... until the end of the file or until max are
// read. The table holds the records present (a trailing partial record is
// not one); empty when the policy skips a file it could not open.
std::vector<PlayerRecord> read_players(std::string_view path, size_t max, const PlayerFileAccess& access);

}  // namespace host
