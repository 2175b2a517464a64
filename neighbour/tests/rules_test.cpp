// Numbers with thousands commas, sums that must never wrap, and the
// GRUMBOLD.DAT record's layout.
#include <gtest/gtest.h>

#include <limits>

#include "neighbour/grumbold_data.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "common/text_helpers.hpp"

using namespace grumbold;

TEST(GrumboldRules, FormatThousandsPutsACommaBetweenGroupsOfThree) {
    struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {16000, "16,000"}, {1234567, "1,234,567"},
        {2000000000, "2,000,000,000"}, {-5, "-5"}, {-1234, "-1,234"}, {-123456, "-123,456"},
    };
    // Negative values keep the minus sign ahead of the grouped digits: -123456 becomes "-123,456".
    for (const auto& c : cases) EXPECT_EQ(common::format_commas(c.value), c.text) << c.value;
}

TEST(GrumboldRules, SumsBeyondTheirRangeTakeTheGamesCeilingsInsteadOfWrapping) {
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(AddGold(1000, 16000), 17000);
    // A sum of exactly max32 still fits and stays as it is. One more goes beyond 32 bits and takes
    // the ceiling, which lies below values that did fit.
    EXPECT_EQ(AddGold(max32 - 10, 10), max32);
    EXPECT_EQ(AddGold(max32 - 10, 11), 2'000'000'000);
    EXPECT_EQ(AddGold(5, 100'000'000'000), 2'000'000'000);
    EXPECT_EQ(AddExperience(100, 8000), 8100);
    EXPECT_EQ(AddExperience(max32, 1), 220'020'020);
    EXPECT_EQ(AddPoints(10, 7), 17);
    // AddPoints limits both ends of the 16-bit range. For example, 32760 + 8191 gives 32767, and
    // -32768 - 1 stays at -32768.
    EXPECT_EQ(AddPoints(32760, 8191), 32767);
    EXPECT_EQ(AddPoints(0, -1), -1);
    EXPECT_EQ(AddPoints(-32768, -1), -32768);
}

TEST(GrumboldRules, ANewRecordLetsEverybodyVisitAndADayChangeResetsOnlyTheFlags) {
    GrumboldData d = GrumboldData::New(17);
    ASSERT_EQ(d.bytes.size(), 1322u);
    for (size_t i = 0; i < d.bytes.size(); ++i) {
        if (i < 1057 || i > 1060) {
            // A new record has bytes 0 to 603 set to 1 and the rest set to 0. Bytes 1057 to 1060
            // hold the day and are skipped here.
            EXPECT_EQ(d.bytes[i], i < 604 ? 1 : 0) << i;
        }
    }
    EXPECT_EQ(d.last_day(), 17);
    d.set_last_day(-2);
    // The day is stored with its low byte first. So -2 puts 0xFE in byte 1057 and 0xFF in byte
    // 1060.
    EXPECT_EQ(d.bytes[1057], 0xFE);
    EXPECT_EQ(d.bytes[1060], 0xFF);
    EXPECT_EQ(d.last_day(), -2);

    d.bytes.fill(0x5A);
    d.set_last_day(16);
    StartDay(d, 16);  // the same day: nothing changes
    EXPECT_EQ(d.bytes[0], 0x5A);
    // A new day sets every visit flag, and byte 150 becomes 1. Bytes 151 and 1061 keep the fill,
    // and last_day moves to 17.
    StartDay(d, 17);
    for (int32_t r = 0; r < kVisitFlags; ++r) EXPECT_TRUE(d.may_visit(r));
    EXPECT_EQ(d.bytes[150], 1);
    EXPECT_EQ(d.bytes[151], 0x5A);  // the tables and reserved areas stay
    EXPECT_EQ(d.last_day(), 17);
    EXPECT_EQ(d.bytes[1061], 0x5A);
}
