/*
 * Tests the CONFIG run and the registry entry functions. The CaveInstaller fixture adds a host
 * directory beside the program's own, for whole-program runs. The Registry fixture (OperatorRun)
 * calls InstallEntry and UninstallEntry directly against its own directory. Each test checks
 * 3rdparty.dat, orvtime.dat or the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cave/registry_entry.hpp"
#include "cave/tests/orvtime_fixture.hpp"
#include "kit/testing/operator_run.hpp"
#include "platform/testing/support.hpp"

using namespace orvtime;
using orvtime::testing::CaveGame;
using plat::testing::crlf;
using Registry = kit::testing::OperatorRun;

namespace {

// A fixed program, so the expected entry lines do not depend on the test directory.
const host::ModuleProgram kOrvtime{"/bbs/doors/orv/", "orvtime"};

struct CaveInstaller : ::testing::Test {
    CaveInstaller() {
        std::filesystem::create_directory(game.dir / "host");
        // With its trailing separator, this is the form saved as host_path.
        host_dir = game.dir / "host/";
    }
    CaveGame game;
    std::string host_dir;
};

}  // namespace

TEST_F(CaveInstaller, UninstallRemovesTheEntryAndTheDataFile) {
    CaveConfig known;
    known.host_path = host_dir;
    known.played[4] = 1;
    game.write_config(known);

    // The first x answers install's pause, then u uninstalls, the next x is read before the menu
    // shows again, and Q quits.
    game.caller.local_keys("x" "u" "x" "Q");
    // The lowercase parameter still runs the installer, because it is upper-cased before the
    // comparison.
    EXPECT_EQ(game.run_program({"config"}), 0);
    EXPECT_TRUE(game.dir.exists("host/3rdparty.dat"));
    // The file is left in place but empty: install appended the two lines and uninstall removed
    // them.
    EXPECT_EQ(game.dir.read("host/3rdparty.dat"), "");
    EXPECT_FALSE(game.dir.exists("door/orvtime.dat"));
    EXPECT_TRUE(game.caller.screen_contains("(U)ninstall OrvTime\n(Q)uit CONFIG"));
}

TEST_F(CaveInstaller, InstallingIntoAHostWithoutAListCreatesItWithExactlyTheEntry) {
    CaveConfig known;
    known.host_path = host_dir;
    known.played[4] = 1;
    game.write_config(known);

    game.caller.local_keys("x" "Q");
    game.run_program({"CONFIG"});
    EXPECT_EQ(game.dir.read("host/3rdparty.dat"),
              crlf({game.dir / "door/orvtime * -Dinfo.*", "`%Orvald`2's Timer"}));
    CaveConfig after = game.config();
    EXPECT_EQ(after.host_path, host_dir);
    EXPECT_EQ(after.played[4], 0);  // a fresh install clears the day's flags
}

TEST_F(CaveInstaller, TheEntryNamesTheProgramAbsolutelyWhateverPathItWasStartedBy) {
    CaveConfig known;
    known.host_path = host_dir;
    game.write_config(known);
    game.caller.local_keys("x" "Q");
    // The relative path with ".." still gives an entry naming the absolute program directory.
    game.run_program({"CONFIG"}, "./door/../door/orvtime");
    EXPECT_EQ(game.dir.read("host/3rdparty.dat"),
              crlf({game.dir / "door/orvtime * -Dinfo.*", "`%Orvald`2's Timer"}));
}

TEST_F(CaveInstaller, AsksForTheHostDirectoryUntilItHoldsTheList) {
    game.dir.write("host/3rdparty.dat", crlf({"/bbs/other * -Dinfo.*", "`0Other"}));
    std::string typed = game.dir / "host";  // no final separator
    // The first path typed does not hold the list and is asked for again. The second has no
    // separator, and \xff (code 255) ends the menu.
    game.caller.local_keys(game.dir / "nowhere" + "\r" + typed + "\r" + "x" + "\xff");
    EXPECT_EQ(game.run_program({"Config"}), 0);
    // The new entry goes after the entry already in the list.
    EXPECT_EQ(game.dir.read("host/3rdparty.dat"),
              crlf({"/bbs/other * -Dinfo.*", "`0Other", game.dir / "door/orvtime * -Dinfo.*",
                          "`%Orvald`2's Timer"}));
    EXPECT_EQ(game.config().host_path, host_dir);
}

TEST(RegistryEntries, OrvtimeNamesTheProgramAsInstalled) {
    EXPECT_EQ(RegistryEntry(kOrvtime),
              (std::vector<std::string>{"/bbs/doors/orv/orvtime * -Dinfo.*", "`%Orvald`2's Timer"}));
}

// InstallEntry does not check for an existing entry, so a second install writes a second copy.
TEST_F(Registry, OrvtimeInstallCreatesTheListAndInstallsTwiceWhenAskedTwice) {
    caller.local_keys("x");  // the key for the more prompt
    EXPECT_EQ(run([&] { InstallEntry(host(), kOrvtime); }), 0);
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(RegistryEntry(kOrvtime)));
    EXPECT_TRUE(caller.screen_contains("Installed!"));
    caller.local_keys("x");
    EXPECT_EQ(run([&] { InstallEntry(host(), kOrvtime); }), 0);
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(RegistryEntry(kOrvtime)) + crlf(RegistryEntry(kOrvtime)));
}

TEST_F(Registry, OrvtimeUninstallRemovesOnlyTheLaterOfTwoEntries) {
    std::vector<std::string> first = {"/old/orvtime * -Dinfo.*", "Timer one"};
    std::vector<std::string> later = RegistryEntry(kOrvtime);
    dir.write("3rdparty.dat", crlf(first) + crlf({"/bbs/other *", "Other"}) + crlf(later));
    EXPECT_EQ(run([&] { UninstallEntry(host(), kOrvtime); }), 0);
    // Only the later entry is removed, even though the first entry also names orvtime.
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(first) + crlf({"/bbs/other *", "Other"}));

    // The file name matches only with exact case, so ORVTIME counts as not installed.
    dir.write("3rdparty.dat", crlf({"/x/ORVTIME *", "Upper"}));
    bool reached = false;
    EXPECT_EQ(run([&] {
                  UninstallEntry(host(), kOrvtime);
                  reached = true;
              }),
              0);
    // The lambda never reaches its end, and the run still returns exit code 0.
    EXPECT_FALSE(reached);  // not installed: the program ends
    EXPECT_TRUE(caller.screen_contains("Orvald's Timer has not been installed yet!"));
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf({"/x/ORVTIME *", "Upper"}));
}
