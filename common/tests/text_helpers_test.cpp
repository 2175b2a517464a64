/*
 * Tests the string helpers with tables of inputs and expected outputs. The tables include the
 * places where each helper cuts its result to 255 characters or to a caller's maximum.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text_helpers.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace common;

TEST(FormatCommas, PutsACommaBeforeEveryThirdDigitButNeverAfterTheSign) {
    struct {
        int64_t n;
        std::string want;
    } cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1,000"},
        {-999, "-999"},     {-1000, "-1,000"},    {-100000, "-100,000"},
        {1000000, "1,000,000"}, {123456789, "123,456,789"},
        {-2147483648LL, "-2,147,483,648"}, {9007199254740993LL, "9,007,199,254,740,993"},
    };
    // The last two cases reach past 32 bits and past double precision, so the digits must come
    // from exact integer formatting.
    for (const auto& c : cases) EXPECT_EQ(format_commas(c.n), c.want) << c.n;
    // "1,234,567" is cut to its first four characters.
    EXPECT_EQ(format_commas(1234567, 4), "1,23");
}

TEST(CenterText, CentresTheVisibleTextIgnoringColourCodes) {
    struct {
        std::string text;
        int width;
        size_t blanks;
    } cases[] = {
        {"`%Hello`0", 79, 37},  // 5 visible characters
        {"Hello", 79, 37},
        {"Hello", 70, 32},
        {"Hello", 6, 0},        // (6 - 5) div 2
        {"Hello", 5, 0},
        {"A longer text than the width", 10, 0},
        {"", 4, 2},
    };
    // The number of blanks is (width - visible) / 2 with integer division. "Hello" gets 37 blanks
    // on a width of 79 and none on 6, and an empty text gets 2 on a width of 4.
    for (const auto& c : cases) {
        std::string got = center_text(c.text, c.width);
        EXPECT_EQ(got, std::string(c.blanks, ' ') + c.text) << c.text << " on " << c.width;
    }
    // The result is cut at 255 characters, whatever the width asks for.
    EXPECT_EQ(center_text(std::string(250, 'x') + "``", 300).size(), 255u);
}

TEST(PadRight, AppendsBlanksUpToTheWidthButLeavesEmptyTextAndWidthZero) {
    struct {
        std::string text;
        int width;
        std::string want;
    } cases[] = {
        {"abc", 6, "abc   "}, {"abc", 3, "abc"}, {"abcdef", 3, "abcdef"},
        {"", 5, ""},          {"abc", 0, "abc"}, {"a", 300, "a" + std::string(254, ' ')},
    };
    // "a" padded to 300 is cut back to 255 characters, which leaves 254 blanks.
    for (const auto& c : cases) EXPECT_EQ(pad_right(c.text, c.width), c.want) << c.text;
}

TEST(ReplaceWord, IgnoresCaseKeepsAnUpperCaseStartAndNeverSearchesInsertedText) {
    struct {
        std::string word, replacement, text, want;
    } cases[] = {
        {"darn", "dang", "Darn it", "Dang it"},
        {"darn", "dang", "darn it", "dang it"},
        {"darn", "dang", "DARN it", "Dang it"},
        {"darn", "dang", "oh darn, DaRn", "oh dang, Dang"},
        // The replacement holds the word: each occurrence is replaced once.
        {"heck", "heckle", "heck heck", "heckle heckle"},
        {"heck", "heckle", "heckheck", "heckleheckle"},
        {"darn", "dang ", "darn", "dang "},
        {"a", "b", "xyz", "xyz"},
        {"", "b", "xyz", "xyz"},
        {"1x", "yy", "1X", "Yy"},  // a digit is below "[": upper-case start
    };
    // Only the first letter of the replacement follows the match's case, so "DARN" gives "Dang",
    // not "DANG".
    for (const auto& c : cases)
        EXPECT_EQ(replace_word(c.word, c.replacement, 255, c.text), c.want) << c.text;
    // The cut comes after all the replacements: "aaa" grows to nine b's and is then cut to five.
    EXPECT_EQ(replace_word("a", "bbb", 5, "aaa"), "bbbbb");
}

TEST(TextHelpers, StripTrimFieldsAndUpperCase) {
    struct {
        std::string text, left, right;
    } trims[] = {
        {"  ab  ", "ab  ", "  ab"}, {"   ", "   ", " "}, {"", "", ""}, {"ab", "ab", "ab"},
    };
    // trim_left leaves a text of only blanks whole, but trim_right shrinks it to one blank.
    for (const auto& t : trims) {
        EXPECT_EQ(trim_left(t.text), t.left) << '"' << t.text << '"';
        EXPECT_EQ(trim_right(t.text), t.right) << '"' << t.text << '"';
    }

    EXPECT_EQ(field_of("darn|dang", 1), "darn");
    EXPECT_EQ(field_of("darn|dang", 2), "dang");
    EXPECT_EQ(field_of("a|b|c", 3), "c");
    EXPECT_EQ(field_of("darn", 2), "darn");  // no bar: the word replaces itself
    EXPECT_EQ(field_of("a|", 2), "");
}

TEST(TextHelpers, FileCanOpenOnlyExistingReadableFiles) {
    plat::testing::TempDir dir;
    dir.write("here.txt", "x");
    EXPECT_TRUE(file_can_open(dir / "HERE.TXT"));
    EXPECT_FALSE(file_can_open(dir / "gone.txt"));
    // A directory cannot be opened for reading as a file. The lookup for HERE.TXT ignores the case
    // of the name.
    EXPECT_FALSE(file_can_open(dir.path()));
}
