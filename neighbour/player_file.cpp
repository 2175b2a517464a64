/*
 * Wraps the host's player-file read and write in grumbold's sharing, retry and error settings, and
 * checks a record-number limit before the file is touched.
 */
#include "neighbour/player_file.hpp"

#include "host/player_file.hpp"
#include "kit/door_output.hpp"
#include "platform/halt.hpp"

namespace grumbold {

namespace {

[[noreturn]] void PlayerFileNotOpened(int code) {
    kit::door_newline();
    kit::door_write_backtick("  `b** `%ERROR!  Can't open player.dat file, man. `b**", kit::BacktickSet::grumbold);
    kit::door_newline();
    plat::halt(code);
}

// Reads share freely, while writes keep other writers out. Both use the same retry settings and
// the same halting error report.
const host::PlayerFileAccess kPlayerAccess{.read_share = plat::Share::deny_none,
                                           .write_share = plat::Share::deny_write,
                                           .retry = {.attempts = kPlayerOpenAttempts,
                                                     .delay_ms = kPlayerRetryMs,
                                                     .only_denied = true},
                                           .report_not_opened = PlayerFileNotOpened};

}  // namespace

bool ReadPlayerRecord(std::string_view path, int32_t record, host::PlayerRecord& player) {
    // Short-circuit evaluation means a record above 154 never opens the file at all.
    return record <= kPlayerRecordLimit && host::read_player(path, record, player, kPlayerAccess);
}

bool WritePlayerRecord(std::string_view path, int32_t record, const host::PlayerRecord& player) {
    return record <= kPlayerRecordLimit && host::write_player(path, record, player, kPlayerAccess);
}

}  // namespace grumbold
