/*
 * Unit tests for the cave's rules and its data file: the day stamp, the prize and its cap, the
 * guess deadline, wager parsing, the fixed-size config record, and the file routines that read it
 * and merge a caller's flag on exit. Each case table is checked row by row, and the input is
 * streamed after the expectation so that a failure names its row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "cave/cave_config.hpp"
#include "cave/daily_reset.hpp"
#include "cave/guessing_game.hpp"
#include "cave/visit.hpp"
#include "platform/halt.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace orvtime;

// The stamp adds the three date fields: 2005+3+13 gives 2021 and 2026+1+31 gives 2058, so two
// different dates can produce one stamp.
TEST(CaveDayStamp, IsTheSumOfYearMonthAndDay) {
    struct {
        plat::LocalDate date;
        const char* stamp;
    } cases[] = {
        {{2005, 3, 13}, "2021"},
        {{2026, 1, 31}, "2058"},
        {{2026, 3, 29}, "2058"},  // shares the stamp of 31 January
        {{2026, 12, 31}, "2069"},
    };
    for (const auto& c : cases) EXPECT_EQ(day_stamp(c.date), c.stamp) << c.date.month << "/" << c.date.day;
}

// Half rounded up, so 3 pays 2 and 5 pays 3; the largest int32 wager is expected to pay 1073741824
// without overflowing.
TEST(CavePrize, IsHalfTheWagerWithHalvesRoundedUp) {
    struct {
        int32_t wager, prize;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}, {100, 50}, {std::numeric_limits<int32_t>::max(), 1073741824}};
    for (const auto& c : cases) EXPECT_EQ(prize_for(c.wager), c.prize) << c.wager;
}

// A win that would pass the int32 maximum leaves the gold at the maximum instead of wrapping:
// top-1 plus 1 is top, and top plus its own prize stays top.
TEST(CavePrize, GoldStopsAtTheLargestAmountTheRecordHolds) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(gold_after_win(100, 2), 102);
    EXPECT_EQ(gold_after_win(top - 1, 1), top);
    EXPECT_EQ(gold_after_win(top, prize_for(top)), top);
}

// The limit is 20 seconds from the first guess, and the time of day wraps at 86400. A start at
// 23:59:50 with the clock at 5 counts 15 seconds gone and 5 left; at 11 it counts 21 gone, which
// is past the limit.
TEST(CaveDeadline, CountsSecondsFromTheFirstGuessAcrossMidnight) {
    constexpr int32_t t10_15_45 = 10 * 3600 + 15 * 60 + 45;
    EXPECT_EQ(seconds_left(t10_15_45, t10_15_45), 20);
    EXPECT_EQ(seconds_left(t10_15_45, t10_15_45 + 15), 5);  // 10:16:00
    EXPECT_EQ(seconds_left(t10_15_45, t10_15_45 + 20), 0);  // 10:16:05, the deadline
    EXPECT_LT(seconds_left(t10_15_45, t10_15_45 + 21), 0);
    constexpr int32_t t23_59_50 = 86'400 - 10;
    EXPECT_EQ(seconds_left(t23_59_50, 5), 5);  // 00:00:05
    EXPECT_LT(seconds_left(t23_59_50, 11), 0);
}

// Only a whole number from 1 to the gold is taken, and a leading space is allowed. Trailing text,
// fractions, zero, negatives, amounts above the gold and numbers too long for int32 all give 0,
// the ask-again value.
TEST(CaveWager, IsAWholeNumberFromOneToTheCallersGold) {
    struct {
        const char* answer;
        int32_t value;
    } cases[] = {
        {"50", 50}, {"1", 1}, {" 7", 7}, {"51", 0}, {"0", 0},      {"-5", 0},
        {"", 0},    {"lots", 0}, {"5 gold", 0}, {"2.5", 0}, {"\x1b[2J", 0}, {"99999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(wager_value(c.answer, 50), c.value) << c.answer;
}

// The record is 406 bytes: a length byte, the path from byte 1, and 150 played flags from byte 256
// to byte 405, so record 149 lands on the last byte.
TEST(CaveConfigRecord, KeepsThePathAndFlagsAtTheirOffsets) {
    CaveConfig config;
    config.host_path = "/srv/drakmoor/";
    config.played[0] = 1;
    config.played[149] = 1;
    auto bytes = encode_config(config);
    ASSERT_EQ(bytes.size(), 406u);
    EXPECT_EQ(bytes[0], 14);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 15), "/srv/drakmoor/");
    EXPECT_EQ(bytes[256], 1);
    EXPECT_EQ(bytes[405], 1);
    CaveConfig back = decode_config(bytes);
    EXPECT_EQ(back.host_path, config.host_path);
    EXPECT_EQ(back.played, config.played);

    // A 300-byte path comes back cut to 255, the most the length byte can count.
    config.host_path = std::string(300, 'p');
    EXPECT_EQ(decode_config(encode_config(config)).host_path, std::string(255, 'p'));
}

TEST(CaveConfigRecord, ATruncatedFileKeepsWhatItHolds) {
    CaveConfig config;
    config.host_path = "/g/";
    config.played[3] = 1;
    config.played[100] = 1;
    auto bytes = encode_config(config);
    // Cut at 300 bytes, the record keeps the path and flags 0 to 43 (bytes 256 to 299); flag 100
    // lies beyond the cut and reads as unset.
    CaveConfig back = decode_config(std::span<const uint8_t>(bytes.data(), 300));
    EXPECT_EQ(back.host_path, "/g/");
    EXPECT_EQ(back.played[3], 1);
    EXPECT_EQ(back.played[100], 0);
    EXPECT_EQ(decode_config({}).host_path, "");
}

// A missing file reads as a blank config, but a file that opens and then fails on every read must
// raise a run-time error instead.
TEST(CaveConfigFile, AFileThatCannotBeReadIsARunTimeErrorNotANewFile) {
    plat::testing::TempDir dir;
    std::string path = dir / "orvtime.dat";
    EXPECT_EQ(ReadConfigFile(path).host_path, "");  // missing: a new file
    // Opens, but every read fails.
    std::filesystem::create_symlink("/proc/self/mem", path);
    try {
        ReadConfigFile(path);
        ADD_FAILURE() << "read as a new file";
    } catch (const plat::RunError& e) {
        EXPECT_EQ(e.code, plat::rte::read_past_end);
    }
}

// The exit save rereads the file, so a flag written by another node after this caller started
// survives; the host path is replaced with the one passed in.
TEST(CaveConfigFile, TheExitSaveKeepsFlagsOtherNodesSavedMeanwhile) {
    plat::testing::TempDir dir;
    std::string path = dir / "orvtime.dat";
    // Another node's caller (record 2) ended after ours started.
    CaveConfig on_disk;
    on_disk.host_path = "/old/";
    on_disk.played[2] = 1;
    SaveConfig(path, on_disk);

    SaveCallerFlag(path, "/game/", 1, true);
    CaveConfig after = LoadConfig(path, true);
    EXPECT_EQ(after.host_path, "/game/");
    EXPECT_EQ(after.played[1], 1);
    EXPECT_EQ(after.played[2], 1);

    // A caller who did not play changes no flag, and the lock is gone.
    SaveCallerFlag(path, "/game/", 5, false);
    after = LoadConfig(path, true);
    EXPECT_EQ(after.played[5], 0);
    EXPECT_EQ(after.played[2], 1);
    EXPECT_FALSE(dir.exists("orvtime.daX"));

    // Without a file the save starts one.
    SaveCallerFlag(dir / "new.dat", "/game/", 0, true);
    EXPECT_EQ(LoadConfig(dir / "new.dat", true).played[0], 1);
}
