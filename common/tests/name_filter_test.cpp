/*
 * Tests filter_name on cleaning codes and control bytes, on cutting to the maximum, and on
 * replacing bad words read from a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/name_filter.hpp"
#include "platform/testing/temp_dir.hpp"

using common::filter_name;
using plat::testing::TempDir;

TEST(FilterName, KeepsPermittedCodesAndDropsControlBytesWithoutABadWordsFile) {
    TempDir dir;
    // The path names no file, so these cases run without any replacements.
    std::string none = dir / "BADWORDS.DAT";
    struct {
        std::string text, want;
    } cases[] = {
        {"", ""},
        {"`%Bob`0", "`%Bob`0"},
        {"`8Bob", "8Bob"},          // "`8" is not permitted: the digit stays
        {"`rBob`", "rBob"},
        {"``1Bob", "`1Bob"},
        {"Bob\x1b[2J", "Bob[2J"},   // an escape sequence cannot reach others
        {"B\to\x7f" "b\r\n", "Bob"},
        {"`\x1b" "1x", "`1x"},      // control bytes go before codes are judged
        {"Bj\x94rn", "Bj\x94rn"},   // CP437 letters stay
    };
    // "`rBob`" shows both kinds of dropped back-tick: one before a character that is not a
    // permitted code, and one at the very end.
    for (const auto& c : cases) EXPECT_EQ(filter_name(c.text, 30, none), c.want) << c.text;
    EXPECT_EQ(filter_name("abcdef", 3, none), "abc");
}

TEST(FilterName, CutBetweenBackTickAndCodeLeavesNoLoneBackTick) {
    TempDir dir;
    std::string none = dir / "BADWORDS.DAT";
    EXPECT_EQ(filter_name("Bob`1", 4, none), "Bob");
    EXPECT_EQ(filter_name("Bob`1", 5, none), "Bob`1");
    // The inner call drops the first back-tick, cuts "ab`1" to "ab`" and then removes that
    // trailing back-tick. Filtering "ab" again changes nothing.
    EXPECT_EQ(filter_name(filter_name("ab``1", 3, none), 3, none), "ab");
}

TEST(FilterName, ReplacesBadWordsFromTheFile) {
    TempDir dir;
    // The reader skips both comment lines, including the indented one, and "X". "bogus" has no
    // bar, so it replaces itself, and "|empty" has an empty word, which changes nothing.
    dir.write("badwords.dat",
              "; comment|never\r\n"
              "  ;darn|indented comment\r\n"
              "X\r\n"
              "darn|dang\r\n"
              "heck|heckle\r\n"
              "poo|pooh \r\n"
              "bogus\r\n"
              "|empty\r\n");
    std::string words = dir / "BADWORDS.DAT";
    struct {
        std::string text, want;
    } cases[] = {
        {"Darnell", "Dangell"},
        {"mr darn", "mr dang"},
        {"heck heck", "heckle heckle"},
        {"poo", "pooh "},            // the replacement keeps its blank
        {"BOGUS x", "Bogus x"},      // no bar: the word replaces itself; "X" is too short
        {"`8never", "8never"},
    };
    for (const auto& c : cases) EXPECT_EQ(filter_name(c.text, 30, words), c.want) << c.text;
}
