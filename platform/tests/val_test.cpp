/*
 * A table test of val: each case gives the text, whether a sign may appear, whether it should
 * parse, and the value it should give.
 */
#include <gtest/gtest.h>

#include "platform/val.hpp"

using plat::Sign;
using plat::val;

// The edges are the exact 32-bit bounds. "2147483648" fails although its negative parses, and a
// trailing blank fails while a leading one is skipped.
TEST(Val, DecimalWholeNumbers) {
    struct Case {
        const char* text;
        Sign sign;
        bool ok;
        int32_t value;
    } cases[] = {
        {"-123", Sign::allowed, true, -123},
        {" 123", Sign::allowed, true, 123},
        {"+7", Sign::allowed, true, 7},
        {"12 3", Sign::allowed, false, 0},
        {"1a", Sign::allowed, false, 0},
        {"", Sign::allowed, false, 0},
        {"99999999999", Sign::allowed, false, 0},
        {"2147483647", Sign::allowed, true, 2147483647},
        {"-2147483648", Sign::allowed, true, INT32_MIN},
        {"2147483648", Sign::allowed, false, 0},
        {"-", Sign::allowed, false, 0},
        {"12 ", Sign::allowed, false, 0},
        {"0007", Sign::allowed, true, 7},
        // Decimal only: no "$" hexadecimal, and a tab is not a blank.
        {"$1aF", Sign::allowed, false, 0},
        {"$10", Sign::allowed, false, 0},
        {"\t5", Sign::allowed, false, 0},
        // Where no sign is allowed, one makes the text no number.
        {"-1", Sign::none, false, 0},
        {"+1", Sign::none, false, 0},
        {" 42", Sign::none, true, 42},
    };
    for (const Case& c : cases) {
        auto r = val(c.text, c.sign);
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
        // A failed parse is checked for ok alone, since its value is not specified.
        if (c.ok) {
            EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        }
    }
}
