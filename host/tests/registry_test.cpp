/*
 * Checks how the registry names the running program and how its line matchers find and remove a
 * program's entries. The cases show that an entry is two lines: the program's line and the line
 * after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/registry.hpp"

using namespace host;

TEST(RegistryEntries, NameTheProgramAsInstalled) {
    ModuleProgram self = running_program("./bin/kelvane", "kelvane");
    EXPECT_EQ(self.file, "kelvane");
    EXPECT_EQ(self.dir.back(), '/');
    EXPECT_EQ(running_program("", "orvtime").file, "orvtime");
}

TEST(RegistryEntries, MatchersFindTheLinesOfAProgram) {
    struct {
        const char* line;
        bool holds, any_case, runs;
    } cases[] = {
        {"/bbs/doors/runelot/runelot -D/bbs/info.*", true, true, true},
        {"C:\\DOORS\\RUNELOT.EXE -DC:\\DM\\info.*", false, true, true},
        {"/bbs/runelot-world/doors/kelvane/kelvane * -Dinfo.*", true, true, false},
        {"/x/orvtime *", false, false, false},
    };
    // The third case holds "runelot" only in a directory name, so runs_program must reject it. The
    // second case shows that runs_program ignores letter case and a ".EXE" ending.
    for (const auto& c : cases) {
        EXPECT_EQ(holds("runelot")(c.line), c.holds) << c.line;
        EXPECT_EQ(holds_any_case("runelot")(c.line), c.any_case) << c.line;
        EXPECT_EQ(runs_program("runelot")(c.line), c.runs) << c.line;
    }

    std::vector<std::string> lines = {"/a/runelot", "one", "/b/other", "two", "/c/RUNELOT.EXE -X", "three"};
    // Each match removes its line and the line after it. Two matches take four of the six lines,
    // leaving the "/b/other" pair.
    EXPECT_EQ(remove_entries(lines, runs_program("runelot")), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"/b/other", "two"}));
    // With no matching line the call returns false and leaves the vector as it was. The next
    // removal then empties it.
    EXPECT_FALSE(remove_last_entry(lines, holds("runelot")));
    EXPECT_TRUE(remove_last_entry(lines, holds("other")));
    EXPECT_TRUE(lines.empty());
}
