#include "platform/record_codec.hpp"

#include <array>

#include <gtest/gtest.h>

namespace {

using namespace plat::codec;

TEST(RecordCodec, IntegersAreLittleEndianAndSigned) {
    std::array<uint8_t, 6> b{};
    put_i16(b, 0, -2);
    put_i32(b, 2, -123456789);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[2], 0xEB);  // -123456789 = 0xF8A432EB
    EXPECT_EQ(b[5], 0xF8);
    EXPECT_EQ(get_i16(b, 0), -2);
    EXPECT_EQ(get_i32(b, 2), -123456789);
}

TEST(RecordCodec, ShortStringsStayInsideTheirField) {
    std::array<uint8_t, 6> b{};
    b.fill('z');
    put_short_string(b, 0, 4, "abcdefg");  // cut to 4, the last byte untouched
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[5], 'z');
    EXPECT_EQ(get_short_string(b, 0, 4), "abcd");
    put_short_string(b, 0, 4, "x");  // a shorter value keeps the bytes after it
    EXPECT_EQ(b[2], 'b');
    b[0] = 200;  // a stored length beyond the field reads as the whole field
    EXPECT_EQ(get_short_string(b, 0, 4), "xbcd");
}

}  // namespace
