#include <gtest/gtest.h>

#include <string>

#include "host/registry.hpp"

using namespace host;

TEST(RegistryEntries, NameTheProgramAsInstalled) {
    ModuleProgram self = running_program("./bin/kelvane", "kelvane");
    EXPECT_EQ(self.file, "kelvane");
    EXPECT_EQ(self.dir.back(), '/');
    EXPECT_EQ(running_program("", "orvtime").file, "orvtime");

    struct {
        std::string typed, stored;
    } dirs[] = {{"/bbs/dm", "/bbs/dm/"}, {"/bbs/dm/", "/bbs/dm/"}, {"C:\\DM\\", "C:\\DM\\"}, {"dm", "dm/"}};
    for (const auto& d : dirs) EXPECT_EQ(with_final_separator(d.typed), d.stored);
}
