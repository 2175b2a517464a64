// kelvane's entry in the host's module list and maint.bat: install, the
// duplicate check and uninstall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/operator_run.hpp"
#include "platform/halt.hpp"
#include "platform/testing/support.hpp"
#include "team/registry_entry.hpp"

using namespace kelvane;
using plat::testing::crlf;
using Registry = kit::testing::OperatorRun;

namespace {

// Every test installs, checks and removes this one program: kelvane in /bbs/doors/kv/.
const host::ModuleProgram kKelvane{"/bbs/doors/kv/", "kelvane"};

}  // namespace

// The entry is two lines, the program path with " * -Dinfo.*" and the "`0Team Options" title. The
// maint line is the path with " MAINT".
TEST(RegistryEntries, KelvaneNamesTheProgramAsInstalled) {
    EXPECT_EQ(RegistryEntry(kKelvane),
              (std::vector<std::string>{"/bbs/doors/kv/kelvane * -Dinfo.*", "`0Team Options"}));
    EXPECT_EQ(MaintLine(kKelvane), "/bbs/doors/kv/kelvane MAINT");
}

TEST_F(Registry, KelvaneInstallAddsItsMaintLineOnlyWhenMaintBatExists) {
    dir.write("3rdparty.dat", crlf({"/bbs/other *", "Other"}));
    caller.local_keys("x");
    // The first install appends the two-line entry after the existing pair and creates no
    // maint.bat.
    run([&] { InstallEntry(host(), kKelvane); });
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf({"/bbs/other *", "Other"}) + crlf(RegistryEntry(kKelvane)));
    EXPECT_FALSE(dir.exists("maint.bat"));

    // An upper-case MAINT.BAT is found, and the maint line is appended after its existing line.
    dir.write("MAINT.BAT", "nightly\r\n");
    caller.local_keys("x");
    run([&] { InstallEntry(host(), kKelvane); });
    EXPECT_EQ(dir.read("MAINT.BAT"), "nightly\r\n/bbs/doors/kv/kelvane MAINT\r\n");
}

TEST_F(Registry, KelvaneInstallNeedsTheList) {
    // Without 3rdparty.dat the install halts with file_not_found and does not create the list.
    EXPECT_EQ(run([&] { InstallEntry(host(), kKelvane); }), plat::rte::file_not_found);
    EXPECT_FALSE(dir.exists("3rdparty.dat"));
}

// "KELVANE" and "Kelvane.exe" both count as installed, so the match ignores case and extension.
// Another program or an empty list does not. Only a match shows the message, and the list file is
// never rewritten.
TEST_F(Registry, KelvaneDuplicateCheckIgnoresCase) {
    struct {
        std::string list;
        bool installed;
    } cases[] = {
        {"/x/KELVANE *\r\n`0Team Options\r\n", true},
        {"/x/Kelvane.exe *\r\nTeams\r\n", true},
        {"/x/orvtime *\r\nTimer\r\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        dir.write("3rdparty.dat", c.list);
        bool got = false;
        // A key is queued only for the cases that show the message.
        if (c.installed) caller.local_keys("x");
        run([&] { got = AlreadyInstalled(host(), kKelvane); });
        EXPECT_EQ(got, c.installed) << c.list;
        EXPECT_EQ(caller.screen_contains("You've already installed Kelvane!"), c.installed) << c.list;
        EXPECT_EQ(dir.read("3rdparty.dat"), c.list);
    }
}

TEST_F(Registry, KelvaneUninstallRemovesItsLastExactCaseEntryThroughTempFile) {
    std::vector<std::string> other = {"/bbs/other *", "Other"};
    std::vector<std::string> upper = {"/x/KELVANE *", "Old Teams"};
    std::vector<std::string> ours = RegistryEntry(kKelvane);
    std::string before = crlf(upper) + crlf(ours) + crlf(other);
    dir.write("3rdparty.dat", before);
    bool found = false;
    run([&] { found = UninstallEntry(host(), kKelvane); });
    EXPECT_TRUE(found);
    // Only the exact-case entry goes; "/x/KELVANE *" and its title stay. The list as it was before
    // is left in temp.$$$.
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(upper) + crlf(other));  // exact case: KELVANE stays
    EXPECT_EQ(dir.read("temp.$$$"), before);

    caller.local_keys("x");
    // A second uninstall finds no exact-case entry, returns false, shows the message and leaves
    // the list as it is.
    run([&] { found = UninstallEntry(host(), kKelvane); });
    EXPECT_FALSE(found);
    EXPECT_TRUE(caller.screen_contains("Kelvane has not been installed yet!"));
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(upper) + crlf(other));
}
