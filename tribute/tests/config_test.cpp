// The install dialogue at the local console: the host directory, install
// and uninstall against a module list with several entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/operator_run.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "platform/halt.hpp"
#include "platform/testing/support.hpp"
#include "tribute/registry_entry.hpp"
#include "tribute/tests/runelot_fixture.hpp"

using kit::testing::ScriptedCaller;
using runelot::testing::LottoGame;
using namespace runelot;
using plat::testing::crlf;
using Registry = kit::testing::OperatorRun;

namespace {

// The program that the registry tests install and remove; its directory and file are joined as
// they stand in the entry's first line.
const host::ModuleProgram kRunelot{"/bbs/doors/rl/", "runelot"};

// Entries of other programs, in a game whose path holds the module's name.
constexpr char kOthers[] =
    "/bbs/runelot-world/doors/kelvane/kelvane * -Dinfo.*\r\n`0Team Options\r\n"
    "/bbs/runelot-world/doors/orvtime/orvtime * -Dinfo.*\r\n`%Orvald`2's Timer\r\n";

// The game with runelot not installed yet and a module list of two others.
struct Fixture {
    LottoGame game;
    // The module's two files are removed so that every test starts as before an install.
    Fixture() {
        std::filesystem::remove(game.dir / "doors/runelot/runelot.dat");
        std::filesystem::remove(game.dir / "doors/runelot/runeplay.dat");
        // The module list is replaced with exactly the two foreign entries, so an expected list
        // can be built from kOthers.
        game.dir.write("3rdparty.dat", kOthers);
    }
    // argv[0] is the program's full path, so the install can take the program's file name from it.
    int config(ScriptedCaller& caller, const char* first_arg = "config") {
        return LottoGame::run(caller, {game.program_dir() + "runelot", first_arg});
    }
};

}  // namespace

// A mixed-case "CoNfIg" still selects the dialogue. A bad path is refused and asked for again
// before the real one is verified. A path typed without a final separator gets one, both in the
// entry and in runelot.dat.
TEST(RunelotConfig, InstallAppendsTheEntryAndCreatesTheFiles) {
    Fixture f;
    std::string host = f.game.dir.path();  // typed without a final separator
    ScriptedCaller caller(LottoGame::no_session());
    caller.local_keys("/no/such/place\r" + host + "\ry");
    EXPECT_EQ(f.config(caller, "CoNfIg"), 0);
    std::string screen = caller.screen_text();
    size_t no_good = screen.find("No good!");
    size_t verified = screen.find("Verified!");
    ASSERT_NE(no_good, std::string::npos);
    ASSERT_NE(verified, std::string::npos);
    EXPECT_LT(no_good, verified);
    EXPECT_TRUE(caller.screen_contains("Enter the path to Drakmoor:"));
    EXPECT_TRUE(caller.screen_contains("Install Edric's Lotto? (Y/N) [Y] Y"));
    EXPECT_TRUE(caller.screen_contains("Done!"));

    EXPECT_EQ(f.game.dir.read("3rdparty.dat"), std::string(kOthers) + f.game.program_dir() + "runelot -D" + host +
                                                   "/info.*\r\n`0Edric's Tribute Lotto\r\n");
    // The stored day -1 differs from the day in the fixture's counter, so the first normal run
    // performs the daily reset.
    EXPECT_EQ(f.game.config(), host + "/\r\n-1\r\n");
    EXPECT_EQ(f.game.flags(), std::string(150, '\0'));
}

// The program is started as "./runelot" from its own directory, yet the entry still holds the
// absolute program directory. The working directory is restored right after the run.
TEST(RunelotConfig, TheEntryNamesTheProgramAbsolutelyWhenStartedFromItsOwnDirectory) {
    Fixture f;
    std::string host = f.game.host_dir();
    std::string here = std::filesystem::current_path();
    std::filesystem::current_path(f.game.program_dir());
    ScriptedCaller caller(LottoGame::no_session());
    caller.local_keys(host + "\ry");
    EXPECT_EQ(LottoGame::run(caller, {"./runelot", "CONFIG"}), 0);
    std::filesystem::current_path(here);
    EXPECT_EQ(f.game.dir.read("3rdparty.dat"), std::string(kOthers) + f.game.program_dir() + "runelot -D" + host +
                                                   "info.*\r\n`0Edric's Tribute Lotto\r\n");
    // The fixture's host_dir already ends in a separator, so none is added.
    EXPECT_EQ(f.game.config(), host + "\r\n-1\r\n");
}

// The module's entry sits among foreign ones, and an older entry with backslashes, upper case and
// ".Exe" ends the file without a line end. Both module entries go, the foreign ones keep their
// order, and both module files and the temporary list are gone.
TEST(RunelotConfig, UninstallRemovesEveryEntryOfTheModuleAndItsFiles) {
    Fixture f;
    f.game.write_config("5");
    f.game.dir.write("doors/runelot/runeplay.dat", std::string(150, '\1'));
    std::string host = f.game.host_dir();
    f.game.dir.write("3rdparty.dat",
                     "/bbs/runelot-world/doors/kelvane/kelvane * -Dinfo.*\r\n`0Team Options\r\n" +
                         f.game.program_dir() + "runelot -D" + host + "info.*\r\n"
                         "`0Edric's Tribute Lotto\r\n"
                         "/bbs/runelot-world/doors/orvtime/orvtime * -Dinfo.*\r\n`%Orvald`2's Timer\r\n"
                         "C:\\OLD\\RuneLot.Exe -DC:\\DRAKMOOR\\info.*\r\n"
                         "`0Edric's Tribute Lotto");  // last line without its end
    ScriptedCaller caller(LottoGame::no_session());
    caller.local_keys(host + "\r\r");  // Enter answers "Y"
    EXPECT_EQ(f.config(caller), 0);
    EXPECT_TRUE(caller.screen_contains("Uninstall Edric's Lotto? (Y/N) [Y] Y"));
    EXPECT_TRUE(caller.screen_contains("Done!"));
    EXPECT_EQ(f.game.dir.read("3rdparty.dat"), kOthers);
    EXPECT_FALSE(f.game.dir.exists("doors/runelot/runelot.dat"));
    EXPECT_FALSE(f.game.dir.exists("doors/runelot/runeplay.dat"));
    EXPECT_FALSE(f.game.dir.exists("igmtemp.dat"));
}

// Each case gets a fresh fixture, and the snapshot of all files must be the same before and after
// the run: an empty path exits at once, and "n" declines the install.
TEST(RunelotConfig, NoAndAnEmptyPathChangeNothing) {
    struct Case {
        std::string keys;
        const char* shown;
    } cases[] = {
        {"\r", "Exiting.."},
        {"%HOST%\rn", "Install Edric's Lotto? (Y/N) [Y] N"},
    };
    for (Case& c : cases) {
        Fixture f;
        // "%HOST%" is 6 characters long. It is filled in per case because each fixture has its own
        // directory.
        if (size_t at = c.keys.find("%HOST%"); at != std::string::npos) c.keys.replace(at, 6, f.game.host_dir());
        auto files = f.game.snapshot();
        ScriptedCaller caller(LottoGame::no_session());
        caller.local_keys(c.keys);
        EXPECT_EQ(f.config(caller), 0);
        EXPECT_TRUE(caller.screen_contains(c.shown)) << caller.screen_text();
        EXPECT_FALSE(caller.screen_contains("Done!"));
        EXPECT_EQ(f.game.snapshot(), files);
    }
}

// An install is followed by a normal run in which the caller declines; the run passes every
// start-up file test and reaches the offer.
TEST(RunelotConfig, InstalledGameCanBePlayedRightAway) {
    Fixture f;
    int me = f.game.add_player(3, 100);
    ScriptedCaller install(LottoGame::no_session());
    install.local_keys(f.game.host_dir() + "\ry");
    ASSERT_EQ(f.config(install), 0);

    ScriptedCaller caller(LottoGame::no_session());
    caller.keys("n ");
    EXPECT_EQ(f.game.play(caller, me), 0);
    EXPECT_TRUE(caller.screen_contains("Try it out?"));
    EXPECT_EQ(f.game.config(), f.game.host_dir() + "\r\n1\r\n");  // the first run reset the day
}

// RegistryEntry only joins strings: the directory, the file, " -D", the host directory and
// "info.*" make up the first line.
TEST(RegistryEntries, RunelotNamesTheProgramAsInstalled) {
    EXPECT_EQ(RegistryEntry(kRunelot, "/bbs/drakmoor/"),
              (std::vector<std::string>{"/bbs/doors/rl/runelot -D/bbs/drakmoor/info.*", "`0Edric's Tribute Lotto"}));
}

// run returns the run-time error code. With no list, the install fails with file_not_found and
// creates none. With an empty list, the entry becomes the whole file.
TEST_F(Registry, RunelotInstallNeedsTheList) {
    EXPECT_EQ(run([&] { InstallEntry(host(), kRunelot); }), plat::rte::file_not_found);
    EXPECT_FALSE(dir.exists("3rdparty.dat"));
    dir.write("3rdparty.dat", "");
    EXPECT_EQ(run([&] { InstallEntry(host(), kRunelot); }), 0);
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(RegistryEntry(kRunelot, host())));
}

// Only the first line of an entry is matched, so the entry that mentions runelot only on its
// second line stays. A second uninstall removes nothing and leaves the file as it was.
TEST_F(Registry, RunelotUninstallRemovesEveryEntryInAnyCase) {
    std::vector<std::string> other = {"/bbs/other *", "Other"};
    dir.write("3rdparty.dat", crlf(RegistryEntry(kRunelot, host())) + crlf(other) +
                                  crlf({"C:\\DOORS\\RUNELOT.EXE -DC:\\DM\\info.*", "Lotto"}) +
                                  crlf({"/x/orvtime *", "mentions runelot only on line 2"}));
    int removed = 0;
    run([&] { removed = UninstallEntry(host(), kRunelot); });
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(other) + crlf({"/x/orvtime *", "mentions runelot only on line 2"}));
    EXPECT_FALSE(dir.exists("igmtemp.dat"));

    run([&] { removed = UninstallEntry(host(), kRunelot); });
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(dir.read("3rdparty.dat"), crlf(other) + crlf({"/x/orvtime *", "mentions runelot only on line 2"}));
}
