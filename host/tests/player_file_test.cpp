/*
 * Tests player file access. Under every policy, record 1 is read, given 1000 more gold and written
 * back, and only those four gold bytes may change. Table loads stop at whole records and at the
 * most asked for. Failed opens and reads past the end give the expected run-time error codes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "host/player_file.hpp"
#include "host/testing/random_players.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/testing/support.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace host;
using host::testing::random_players;
using plat::testing::run_error_code;
using plat::testing::TempDir;

namespace {

// One policy of each kind the programs use.
const PlayerFileAccess kRetried{.retry = {.attempts = 1000},
                                .read_not_opened = WhenNotOpened::go_on_closed,
                                .write_not_opened = WhenNotOpened::go_on_closed};
const PlayerFileAccess kLockedRetried{.lock_file = true,
                                      .retry = {.attempts = 1000},
                                      .read_not_opened = WhenNotOpened::go_on_closed,
                                      .write_not_opened = WhenNotOpened::go_on_closed};
const PlayerFileAccess kLocked{.lock_file = true};
// kShared retries up to 1000 times, 500 ms apart, with only_denied set. kSharedForATime retries
// every 50 ms within 5000 ms and skips a read it could not open.
const PlayerFileAccess kShared{.read_share = plat::Share::deny_none,
                               .write_share = plat::Share::deny_write,
                               .retry = {.attempts = 1000, .delay_ms = 500, .only_denied = true}};
const PlayerFileAccess kSharedForATime{.read_share = plat::Share::exclusive,
                                       .write_share = plat::Share::deny_write,
                                       .retry = {.delay_ms = 50, .within_ms = 5000},
                                       .read_not_opened = WhenNotOpened::skip};

}  // namespace

TEST(PlayerFile, EveryAccessPolicyWritesBackUntouchedBytesExactly) {
    struct {
        const char* module;
        // Each rule pairs the read and the write one kind of program uses, so the round trip goes
        // through both sides of its policy.
        std::function<PlayerRecord(const std::string&)> read;
        std::function<void(const std::string&, const PlayerRecord&)> write;
    } rules[] = {
        {"plain", [](const std::string& p) { return read_player(p, 1); },
         [](const std::string& p, const PlayerRecord& r) { write_player(p, 1, r); }},
        {"whole table under the lock, retried opens",
         [](const std::string& p) { return read_players(p, kMaxPlayers, kLockedRetried).at(1); },
         [](const std::string& p, const PlayerRecord& r) { write_player(p, 1, r, kRetried); }},
        {"whole table and write under the lock",
         [](const std::string& p) { return read_players(p, kMaxPlayers, kLockedRetried).at(1); },
         [](const std::string& p, const PlayerRecord& r) { write_player(p, 1, r, kLockedRetried); }},
        {"lock file",
         [](const std::string& p) {
             PlayerRecord r;
             EXPECT_TRUE(read_player(p, 1, r, kLocked));
             return r;
         },
         [](const std::string& p, const PlayerRecord& r) { write_player(p, 1, r, kLocked); }},
        {"sharing modes",
         [](const std::string& p) {
             PlayerRecord r;
             EXPECT_TRUE(read_player(p, 1, r, kShared));
             return r;
         },
         [](const std::string& p, const PlayerRecord& r) { EXPECT_TRUE(write_player(p, 1, r, kShared)); }},
        {"sharing modes tried for a time",
         [](const std::string& p) {
             PlayerRecord r;
             EXPECT_TRUE(read_player(p, 1, r, kSharedForATime));
             return r;
         },
         [](const std::string& p, const PlayerRecord& r) { write_player(p, 1, r, kSharedForATime); }},
    };
    for (const auto& rule : rules) {
        TempDir dir;
        // Three records give record 1 a neighbour on each side, so a write spilling into record 0
        // or 2 would alter bytes expected unchanged.
        std::string before = random_players(3);
        // The file is written as PLAYER.DAT but read and written through player.dat, so the calls
        // must find it under either case.
        dir.write("PLAYER.DAT", before);
        PlayerRecord player = rule.read(dir / "player.dat");
        player.set_gold(player.gold() + 1000);
        rule.write(dir / "player.dat", player);

        std::string after = dir.read("PLAYER.DAT");
        std::string want = before;
        // want is the old file with only record 1's four gold bytes, at 236 plus the gold offset,
        // replaced by the new value.
        for (size_t i = 0; i < 4; ++i)
            want[kPlayerRecordSize + player_offset::gold + i] = static_cast<char>(player.bytes[player_offset::gold + i]);
        EXPECT_EQ(after, want) << rule.module;
        // Adding 1000 changes the gold bytes, so an unchanged file means the write never reached
        // it.
        EXPECT_NE(after, before) << rule.module;
        EXPECT_FALSE(dir.exists("PLAYER.DAX")) << rule.module;
    }
}

TEST(PlayerFile, ATableLoadHoldsTheRecordsPresentUpToTheMostAsked) {
    TempDir dir;
    std::string path = dir / "player.dat";
    // Three whole records and a cut-off fourth.
    dir.write("player.dat", random_players(4).substr(0, 3 * kPlayerRecordSize + 100));
    std::vector<PlayerRecord> players = read_players(path, kMaxPlayers, kLockedRetried);
    ASSERT_EQ(players.size(), 3u);
    // random_players puts record i's number in its first byte, so these bytes show which records
    // were loaded and in what order.
    EXPECT_EQ(players[0].bytes[0], 0);
    EXPECT_EQ(players[2].bytes[0], 2);

    dir.write("player.dat", random_players(152));
    players = read_players(path, kMaxPlayers, kLockedRetried);
    // 152 records against kMaxPlayers: the load stops at 150.
    ASSERT_EQ(players.size(), 150u);
    EXPECT_EQ(players[149].bytes[0], 149);
    EXPECT_FALSE(dir.exists("player.daX"));
}

TEST(PlayerFile, FailedOpensAndShortFilesAreRunTimeErrors) {
    TempDir dir;
    dir.write("player.dat", random_players(2));
    // Record 2 of a two-record file lies past the end.
    EXPECT_EQ(run_error_code([&] { read_player(dir / "player.dat", 2); }), plat::rte::read_past_end);
    EXPECT_EQ(run_error_code([&] { read_player(dir / "missing.dat", 0); }), plat::rte::file_not_found);
    // A policy that goes on after its 1000 failed opens: the write finds no file.
    std::filesystem::create_directory(dir / "dir.dat");
    // A directory cannot be opened as the file. kRetried goes on closed after its 1000 tries, so
    // the write reports file_not_open rather than the open's own failure.
    EXPECT_EQ(run_error_code([&] { write_player(dir / "dir.dat", 0, PlayerRecord{}, kRetried); }),
              plat::rte::file_not_open);
}
