/*
 * Checks the ASCII-only case helpers and the colour-code stripping of platform/text.hpp.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"

// The bytes 0x84 and 0x8E are above 127, so they pass unchanged and stay unequal when compared
// ignoring case.
TEST(Text, OnlyAsciiLettersChangeCase) {
    EXPECT_EQ(plat::upper_case("abz{\x84"), "ABZ{\x84");
    EXPECT_EQ(plat::ascii_lower('Q'), 'q');
    EXPECT_EQ(plat::ascii_lower('\x8E'), '\x8E');
    EXPECT_TRUE(plat::same_ignoring_case("Player.Dat", "PLAYER.DAT"));
    EXPECT_FALSE(plat::same_ignoring_case("player.dat", "player.da"));
    EXPECT_FALSE(plat::same_ignoring_case("\x84", "\x8E"));  // CP437 letters keep their case
}

// In "``1x" the second back-tick is taken as the code of the first, which leaves "1x". The
// 300-byte text is cut to the default 255.
TEST(Text, StripCodesDropsEveryBackTickWithItsCharacter) {
    EXPECT_EQ(plat::strip_codes("`%The Raiders`0"), "The Raiders");
    EXPECT_EQ(plat::strip_codes("end`"), "end");
    EXPECT_EQ(plat::strip_codes("``1x"), "1x");
    EXPECT_EQ(plat::strip_codes(std::string(300, 'a')).size(), 255u);
}
