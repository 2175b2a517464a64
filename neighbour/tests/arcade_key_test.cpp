// The keys of the real-time games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/scripted_caller.hpp"
#include "neighbour/arcade.hpp"

using kit::testing::ScriptedCaller;
namespace arcade = grumbold::arcade;

// Each case gets a fresh ScriptedCaller, so no key left over from an earlier case can reach the
// second read. The cases cover the caller's ESC [ A..D sequences, the ESC-letter cursor keys, the
// keypad digits 8/4/2/6 and four control keys, all of which map to directions. Any other key comes
// back unchanged. An escape sequence that is not a direction, such as ESC [ Z or ESC x, comes back
// as its last character.
TEST(GrumboldArcadeKey, TheCallersCursorKeysKeypadAndControlKeysAreDirections) {
    struct {
        std::string keys;
        int key;
    } cases[] = {
        {"\x1b[A", arcade::up}, {"\x1b[B", arcade::down}, {"\x1b[C", arcade::right}, {"\x1b[D", arcade::left},
        {"\x1bK", arcade::left}, {"\x1bM", arcade::right}, {"\x1bH", arcade::up}, {"\x1bP", arcade::down},
        {"8", arcade::up}, {"4", arcade::left}, {"2", arcade::down}, {"6", arcade::right},
        {"\x05", arcade::up}, {"\x04", arcade::right}, {"\x18", arcade::down}, {"\x13", arcade::left},
        {"\x14", arcade::ctrl_t}, {" ", ' '}, {"q", 'q'}, {"5", '5'}, {"\x1b[Z", 'Z'}, {"\x1bx", 'x'},
    };
    for (const auto& c : cases) {
        ScriptedCaller caller;
        caller.keys(c.keys);
        int got = 0;
        int after = 0;
        caller.run([&] {
            got = grumbold::ArcadeKey();
            // The second read must be arcade::none. That shows the first read took every byte of
            // the sequence, and that ArcadeKey returns none rather than waiting when nothing is
            // queued.
            after = grumbold::ArcadeKey();
        });
        EXPECT_EQ(got, c.key) << c.keys;
        EXPECT_EQ(after, arcade::none) << c.keys;  // the whole sequence was one key
    }
}

TEST(GrumboldArcadeKey, LocalCursorKeysAreDirectionsAndACallersKeyNeverWaitsOnTheLocalKeyboard) {
    ScriptedCaller caller;
    // The length 11 is given because the string holds NUL bytes and would end at the first one
    // otherwise. Local cursor keys are a NUL followed by a code byte.
    caller.local_keys(std::string("\0H\0P\0K\0M\0;8", 11));
    caller.keys("8");
    std::vector<int> got;
    caller.run([&] {
        // There are eight reads: the six local keys, then the caller's "8", then none. The local
        // "8" stays '8' while the caller's "8" becomes up, so the keypad mapping applies only to
        // keys from the line. The eighth read returns none instead of blocking.
        for (int i = 0; i < 8; ++i) got.push_back(grumbold::ArcadeKey());
    });
    // Local keys other than the cursor keys come back unchanged; the
    // caller's key after them is read from the line.
    EXPECT_EQ(got, (std::vector<int>{arcade::up, arcade::down, arcade::left, arcade::right, ';', '8', arcade::up,
                                     arcade::none}));
}
