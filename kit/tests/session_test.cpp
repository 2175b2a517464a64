/*
 * Checks how the door kit reads drop files and starts a session, mostly by driving it through a
 * ScriptedCaller. The drop-file tests write small files into a TempDir, call a reader directly and
 * compare the DoorSession fields it fills. The start-up tests run door_init and door_start inside
 * caller.run, either directly or through start_with. A start that fails halts inside run, so the
 * test sees only the exit code and what reached the screen. Further cases cover command-line
 * switches, the caller's channel, UTF-8 conversion, the exit hook and door_program_dir.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "kit/door_session.hpp"
#include "kit/drop_files.hpp"
#include "kit/kit_state.hpp"
#include "kit/serial_channel.hpp"
#include "kit/tests/standin/peer.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "platform/halt.hpp"
#include "platform/serial.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace kit;
using kit::testing::ScriptedCaller;
using plat::testing::TempDir;

namespace {

// Ends each string with CR LF, as drop files are written; {"2", "1234"} gives "2\r\n1234\r\n".
std::string lines(std::initializer_list<const char*> ls) {
    std::string s;
    for (const char* l : ls) s += std::string(l) + "\r\n";
    return s;
}

// With start_session off, the test's own callback must call door_init and door_start itself.
ScriptedCaller::Options no_session() {
    ScriptedCaller::Options o;
    o.start_session = false;
    return o;
}

// Starts a session from a command line; returns the exit code (0 and a
// started session, or the halt of a failed start).
struct Started {
    // Stays -1 only if caller.run never returns a code; otherwise it is run's result.
    int code = -1;
    bool started = false;
    DoorSession session;
    bool remote = false;
};

Started start_with(ScriptedCaller& caller, std::vector<std::string> args) {
    Started r;
    r.code = caller.run([&] {
        door_init(args);
        door_start();
        r.started = true;
        r.session = door_session();
        r.remote = !door_is_local();
    });
    return r;
}

}  // namespace

// The door32.sys lines are read in order: comm type, handle, an unread rate and BBS name, a
// one-based user record stored less one (8 becomes 7), both names, security, minutes turned into
// seconds, emulation 1 as ANSI, and node.
TEST(DropFiles, Door32Sys) {
    TempDir dir;
    dir.write("door32.sys", lines({"2", "1234", "38400", "BBS", "8", "Real Name", "Alias", "30", "45", "1", "3"}));
    DoorSession s;
    ASSERT_EQ(drop_format_of(dir / "door32.sys"), DropFormat::door32_sys);
    read_door32_sys(dir / "door32.sys", s);
    EXPECT_EQ(s.comm_type, 2);
    EXPECT_EQ(s.comm_handle, 1234);
    EXPECT_EQ(s.user_record, 7);
    EXPECT_EQ(s.real_name, "Real Name");
    EXPECT_EQ(s.alias, "Alias");
    EXPECT_EQ(s.security_level, 30);
    EXPECT_EQ(s.time_allowed, 45 * 60);
    EXPECT_TRUE(s.ansi);
    EXPECT_EQ(s.node, 3);

    // On a case-sensitive file system this is a second file. Text where a number belongs leaves
    // type 0 and handle -1.
    dir.write("DOOR32.SYS", lines({"x", "y"}));  // numbers that are not numbers
    DoorSession d;
    read_door32_sys(dir / "DOOR32.SYS", d);
    EXPECT_EQ(d.comm_type, 0);
    EXPECT_EQ(d.comm_handle, -1);
    EXPECT_EQ(d.user_record, 0);  // default 1, minus 1
}

// The lines are ones the reader must reject or clamp rather than wrap.
TEST(DropFiles, NumbersAreDecimalDigitsAndNeverOverflow) {
    TempDir dir;
    // 35,791,395 minutes is more seconds than 32 bits hold: the longest
    // session there is, not an expired one.
    dir.write("door32.sys", lines({"2", "-5", "", "", "2147483647", "", "", "", "35791395", "1", "$10"}));
    DoorSession s;
    read_door32_sys(dir / "door32.sys", s);
    EXPECT_EQ(s.comm_handle, -1);  // a sign makes it no handle
    EXPECT_EQ(s.user_record, 2147483646);
    // 35,791,395 minutes times 60 is 2,147,483,700 seconds, 53 more than INT32_MAX, so the value
    // is clamped there.
    EXPECT_EQ(s.time_allowed, INT32_MAX);
    EXPECT_EQ(s.node, 0);  // no "$" hexadecimal

    // The "+5" minutes line shows that a leading plus sign is refused too, leaving time_allowed at
    // 0.
    dir.write("INFO.2", lines({"\t4", "3", "", "", "+5", "Hero"}));
    DoorSession info;
    read_host_info(dir / "INFO.2", info, true);
    EXPECT_EQ(info.user_record, 0);  // a tab is not a blank
    EXPECT_EQ(info.time_allowed, 0);
}

// Index i of the vector is line i + 1 of DOOR.SYS. Only the lines the reader uses are filled, and
// the rest stay empty.
TEST(DropFiles, DoorSys) {
    TempDir dir;
    std::vector<std::string> l(52);
    l[0] = "COM2:";
    l[3] = "4";
    l[9] = "Real Name";
    l[14] = "50";
    l[17] = "1800";
    l[19] = "gr";
    l[25] = "12";
    l[35] = "Handle";
    std::string text;
    for (auto& x : l) text += x + "\r\n";
    dir.write("DOOR.SYS", text);
    DoorSession s;
    // The file is written as DOOR.SYS and looked up as door.sys, so finding and reading it must
    // not depend on letter case.
    ASSERT_EQ(drop_format_of(dir / "door.sys"), DropFormat::door_sys);
    read_door_sys(dir / "door.sys", s);
    EXPECT_EQ(s.comm_handle, 2);
    EXPECT_EQ(s.comm_type, 1);
    EXPECT_EQ(s.node, 4);
    EXPECT_EQ(s.real_name, "Real Name");
    EXPECT_EQ(s.security_level, 50);
    // Unlike door32.sys, this time line is already in seconds.
    EXPECT_EQ(s.time_allowed, 1800);  // seconds, unchanged
    EXPECT_TRUE(s.ansi);
    EXPECT_EQ(s.user_record, 11);
    EXPECT_EQ(s.alias, "Handle");

    // COM0 means no serial port, so the session is local: type 0 and handle 0.
    dir.write("DOOR.SYS", "COM0:\r\n");
    DoorSession local;
    read_door_sys(dir / "DOOR.SYS", local);
    EXPECT_EQ(local.comm_handle, 0);
    EXPECT_EQ(local.comm_type, 0);
}

TEST(DropFiles, Dorinfo) {
    TempDir dir;
    dir.write("DORINFO1.DEF", lines({"BBS", "SYS", "OP", "COM1", "38400 BAUD,N,8,1", "0", "JOHN", "", "Town", "1",
                                     "20", "15", "-1"}));
    DoorSession s;
    ASSERT_EQ(drop_format_of(dir / "dorinfo1.def"), DropFormat::dorinfo);
    read_dorinfo(dir / "dorinfo1.def", s);
    EXPECT_EQ(s.comm_handle, 1);
    EXPECT_EQ(s.comm_type, 1);
    EXPECT_EQ(s.alias, "JOHN");
    // With no last name, the real name is the first name alone, without a trailing space.
    EXPECT_EQ(s.real_name, "JOHN");  // empty last name
    EXPECT_TRUE(s.ansi);
    EXPECT_EQ(s.security_level, 20);
    EXPECT_EQ(s.time_allowed, 900);
}

TEST(DropFiles, HostInfoFile) {
    struct Case {
        const char* line12;
        bool knows_local;
        int comm_type;
    } cases[] = {
        {"telnet", true, 2},  {"TELNET ", true, 1}, {"WC5", true, 3},
        {"LOCAL", true, 0},   {"LOCAL", false, 1},  {"other", true, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("INFO.3", lines({"5", "3", "", "fairy yes", "42", "`%Hero", "John", "Smith", "7", "", "", c.line12,
                                   "", "CLEAN MODE ON"}));
        DoorSession s;
        ASSERT_EQ(drop_format_of(dir / "info.3"), DropFormat::host_info);
        read_host_info(dir / "info.3", s, c.knows_local);
        EXPECT_EQ(s.comm_type, c.comm_type) << c.line12;
        EXPECT_EQ(s.user_record, 5);
        EXPECT_TRUE(s.fairy);
        EXPECT_EQ(s.time_allowed, 42 * 60);
        // Colour codes in the alias are kept as they are.
        EXPECT_EQ(s.alias, "`%Hero");
        EXPECT_EQ(s.real_name, "John Smith");
        EXPECT_EQ(s.comm_handle, 7);
        EXPECT_TRUE(s.clean_mode);
    }
}

// The hook is installed after door_init and still sees -Z, so switches are handed to it during
// door_start. "/debug", the bare "-" and "x" never reach it.
TEST(CommandLine, SwitchesAreScannedAsTheKitDefinesThem) {
    std::vector<std::pair<char, std::string>> unknown;
    ScriptedCaller caller(no_session());
    caller.local_keys("\r");
    caller.run([&] {
        door_init({"prog", "/debug", "-", "x", "-Zvalue", "-l", "-N7", "-N2"});
        door_hooks().on_unknown_switch = [&](char letter, const std::string& v) { unknown.emplace_back(letter, v); };
        door_start();
        EXPECT_EQ(door_session().node, 2);  // later arguments override
        // -L with no drop file gives the sysop names and 3600 seconds.
        EXPECT_EQ(door_session().time_allowed, 3600);
        EXPECT_EQ(door_session().real_name, "SYSOP");
        EXPECT_EQ(door_session().alias, "SYSOP");
    });
    EXPECT_EQ(unknown, (std::vector<std::pair<char, std::string>>{{'Z', "value"}}));
}

// -H gives comm type 2 with that handle, and -T adds no time beyond the hour.
TEST(CommandLine, HandleAndNodeWithoutDropFileOpenTheChannelWithAnHour) {
    ScriptedCaller caller(no_session());
    caller.keys("k");
    Started s = start_with(caller, {"prog", "-H5", "-N3", "-T"});
    ASSERT_TRUE(s.started);
    EXPECT_TRUE(s.remote);
    EXPECT_EQ(s.session.comm_type, 2);
    EXPECT_EQ(s.session.comm_handle, 5);
    EXPECT_EQ(s.session.time_allowed, 3600);
}

// Switch letters are accepted in lower case. A node of 0 shows the usage screen and ends with exit
// code 0, without starting.
TEST(CommandLine, NodeZeroIsNotEnoughAndGivesTheUsageScreen) {
    ScriptedCaller caller(no_session());
    ::testing::internal::CaptureStdout();
    Started s = start_with(caller, {"/bbs/doors/prog", "-h12", "-n0", "-t"});
    // The screen is drawn on no terminal: the sysop reads it on standard output.
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("\n USAGE:\n\n prog <PARAMETERS>\n"), std::string::npos);
    EXPECT_FALSE(s.started);
    EXPECT_EQ(s.code, 0);
    EXPECT_TRUE(caller.screen_contains(" prog -L"));
    EXPECT_TRUE(caller.screen_contains("  -S         CALLER IS ON STDIN/STDOUT"));
    // The usage lines name the program without its directory: "/bbs/doors/prog" is shown as
    // "prog".
    EXPECT_TRUE(caller.screen_contains(" prog -H1000 -N3 -T"));
}

// Each case shows that a start that cannot go on still ends with exit code 0 and a message on the
// screen.
TEST(StartUp, FailuresShowTheirMessageAndEndWithZero) {
    TempDir dir;
    dir.write("door32.sys", lines({"2", "9", "", "", "1", "A", "A", "0", "10", "1", "1"}));
    std::filesystem::create_directory(dir / "node7");
    // Only the first two lines are given: comm type 7 and handle 9.
    dir.write("node7/door32.sys", lines({"7", "9"}));  // a comm type the kit has no channel for
    struct Case {
        std::vector<std::string> args;
        const char* message;
        bool started;
    } cases[] = {
        {{"prog", "-D" + (dir / "missing/DOOR32.SYS")}, "  Drop File Not Found", false},
        {{"prog", "-D" + (dir / "readme.txt")}, "  Drop File Not Found", false},
        {{"prog", "-D" + (dir / "node7/door32.sys")}, "  No Carrier Detected", false},
        {{"prog", "-D" + (dir / "DOOR32.SYS")}, nullptr, true},
    };
    for (const Case& c : cases) {
        ScriptedCaller caller(no_session());
        caller.keys("k");
        Started s = start_with(caller, c.args);
        EXPECT_EQ(s.started, c.started) << c.args[1];
        EXPECT_EQ(s.code, 0);
        if (c.message != nullptr) {
            EXPECT_TRUE(caller.screen_contains(c.message)) << c.args[1];
        }
    }
}

// DOOR.SYS, DORINFO and the info file name the serial line by its COM port
// number: COM2 is the second serial port, never descriptor 2 (standard
// error). A descriptor handed over as the line must be a terminal device.
TEST(StartUp, ComPortNumbersOpenTheSerialPortAndHandlesMustBeTerminals) {
    // The pty's slave is linked as dir/ttyS1, and the factory opens serial lines under the
    // dir/ttyS prefix. A drop file naming COM2 succeeds only by opening ttyS1.
    plat::PtyPair pty;
    ASSERT_TRUE(plat::open_pty(pty));
    TempDir dir;
    std::filesystem::create_symlink(pty.slave_name, dir / "ttyS1");
    std::vector<std::string> door_sys(52);
    door_sys[0] = "COM2:";
    door_sys[17] = "600";
    std::string text;
    for (const std::string& l : door_sys) text += l + "\r\n";
    dir.write("DOOR.SYS", text);
    dir.write("DORINFO1.DEF", lines({"", "", "", "COM2", "", "", "A", "", "", "1", "", "10", ""}));
    dir.write("INFO.1", lines({"0", "3", "", "", "10", "A", "A", "", "2", "", "", "", "", ""}));
    dir.write("file.dat", "not a line");
    // A regular file opened read-write is a valid descriptor that is not a terminal, so -H with it
    // must fail to start.
    const int file_fd = ::open((dir / "file.dat").c_str(), O_RDWR);
    ASSERT_GE(file_fd, 0);
    struct Case {
        std::vector<std::string> args;
        bool started;
    } cases[] = {
        {{"prog", "-D" + (dir / "DOOR.SYS")}, true},
        {{"prog", "-D" + (dir / "DORINFO1.DEF")}, true},
        {{"prog", "-D" + (dir / "INFO.1")}, true},
        {{"prog", "-H" + std::to_string(pty.slave), "-N1"}, true},  // an inherited pty
        {{"prog", "-H" + std::to_string(file_fd), "-N1"}, false},   // a file carries no caller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ScriptedCaller caller(no_session());
        bool started = false;
        std::string seen;
        caller.run([&] {
            // The factory is replaced inside run, before door_init. Every type but 1 gets nullptr
            // from it.
            the_kit().env.channel_factory = [&](int type) -> std::unique_ptr<CommChannel> {
                if (type != 1) return nullptr;
                return std::make_unique<SerialChannel>(dir / "ttyS");
            };
            door_init(c.args);
            door_start();
            started = true;
            door_write("on the line");
            // Reading the master side shows whether door_write reached the slave the session
            // opened.
            seen = peer::read_until_quiet(pty.master);
        });
        EXPECT_EQ(started, c.started);
        // A start that failed never writes, so the text must be absent.
        EXPECT_EQ(seen.find("on the line") != std::string::npos, c.started) << seen;
    }
    ::close(file_fd);
    ::close(pty.master);
    ::close(pty.slave);
}

// Handle 0 counts as no handle even with comm type 2, so the session runs locally.
TEST(StartUp, ZeroHandleWithARemoteTypeRunsLocally) {
    TempDir dir;
    dir.write("door32.sys", lines({"2", "0", "", "", "1", "A", "A", "0", "10", "1", "1"}));
    ScriptedCaller caller(no_session());
    Started s = start_with(caller, {"prog", "-D" + (dir / "door32.sys")});
    ASSERT_TRUE(s.started);
    EXPECT_FALSE(s.remote);
}

// "none" is no number, so the handle is -1. A time of 0 minutes gets the hour, and the name set
// before door_start_named is kept.
TEST(StartUp, StartNamedGivesAnHourToAnUnnumberedHandleAndShowsTheName) {
    TempDir dir;
    dir.write("DOOR32.SYS", lines({"0", "none", "", "", "1", "A", "A", "0", "0", "1", "1"}));
    ScriptedCaller caller(no_session());
    caller.run([&] {
        door_init({"prog", "-D" + (dir / "DOOR32.SYS")});
        door_set_program_name("Kelvane");
        door_start_named();
        EXPECT_EQ(door_session().comm_handle, -1);
        EXPECT_EQ(door_session().time_allowed, 3600);
        EXPECT_EQ(door_program_name(), "Kelvane");
    });
}

// -S (standard input/output) and -C (connect back) name the caller's
// channel whatever the drop file says; the drop file gives the rest.
TEST(StartUp, StdioAndConnectBackSwitchesNameTheChannelWhateverTheDropFileSays) {
    // The drop file names comm type 0 with handle 0, which alone would run locally. Each switch
    // still makes the session remote, while the record (3 becomes 2) and 20 minutes (1200 seconds)
    // come from the file.
    TempDir dir;
    dir.write("DOOR32.SYS", lines({"0", "0", "", "", "3", "Ann", "Ann", "0", "20", "1", "2"}));
    for (const char* channel : {"-S", "-C2323", "-c127.0.0.1:2323"}) {
        ScriptedCaller caller(no_session());
        caller.keys("k");
        Started s = start_with(caller, {"prog", channel, "-D" + (dir / "DOOR32.SYS")});
        ASSERT_TRUE(s.started) << channel;
        EXPECT_TRUE(s.remote) << channel;
        EXPECT_EQ(s.session.user_record, 2);
        EXPECT_EQ(s.session.time_allowed, 1200);
    }
}

// -U: a caller on a UTF-8 terminal. The code page 437 output reaches him as
// UTF-8 with control bytes as they were; what he types comes back as code
// page 437, whole characters only (a character split between reads waits
// for its end), characters without a code page 437 form dropped.
TEST(StartUp, Utf8SwitchConvertsBothWaysOnTheCallersChannel) {
    // Each channel must give the same key bytes and the same transcript.
    TempDir dir;
    dir.write("DOOR32.SYS", lines({"2", "5", "", "", "1", "Ann", "Ann", "0", "20", "1", "1"}));
    // Standard input/output, connect-back, and the drop file's own channel.
    for (const char* channel : {"-S", "-C2323", "/DEBUG"}) {
        ScriptedCaller caller(no_session());
        // Box corner, e acute, a smiley (a control byte's glyph), an emoji,
        // an over-long CR, a stray continuation byte, a cut-off sequence,
        // then a box line split over two reads.
        caller.keys("\xE2\x95\x94" "\xC3\xA9" "\xE2\x98\xBA" "\xF0\x9F\x98\x80" "\xC0\x8D" "\x80" "\xE2\x95" "A"
                    "\xE2\x95");
        // The rest of the split box line and the CR arrive in a later read.
        caller.later("\x90\r");
        std::string keys;
        caller.run([&] {
            door_init({"prog", channel, "-U", "-D" + (dir / "DOOR32.SYS")});
            door_start();
            door_write("\xC9\xCD\xBB \x82\b\x1b[0m\x7f");
            // Keys are collected until and including the CR.
            for (char key = 0; key != '\r';) keys += key = door_read_key();
        });
        // The box corner becomes 0xC9 and e acute 0x82. The smiley, emoji, over-long CR, stray
        // byte and cut-off sequence are dropped, 'A' is kept, and the split box line is joined
        // into 0xCD.
        EXPECT_EQ(keys, "\xC9\x82" "A\xCD\r") << channel;
        // Code page 437 bytes C9 CD BB and 82 arrive as their Unicode characters, while the
        // backspace, escape sequence and 0x7F pass as they were.
        EXPECT_NE(caller.transcript().find("\u2554\u2550\u2557 \u00e9\b\x1b[0m\x7f"), std::string::npos) << channel;
    }
    // Without the switch the bytes pass as they are.
    ScriptedCaller caller(no_session());
    caller.keys("\xC3\xA9\r");
    std::string keys;
    caller.run([&] {
        door_init({"prog", "-S", "-D" + (dir / "DOOR32.SYS")});
        door_start();
        door_write("\xC9");
        for (char key = 0; key != '\r';) keys += key = door_read_key();
    });
    EXPECT_EQ(keys, "\xC3\xA9\r");
    EXPECT_NE(caller.transcript().find("\xC9"), std::string::npos);
}

TEST(ExitHook, ResetsTheColourForTheCallerAndFreesTheChannel) {
    // With the default options a session is started around the callback, so the exit hook runs
    // when it ends.
    ScriptedCaller caller;
    caller.keys("k");
    caller.run([] { door_write("bye"); });
    std::string t = caller.transcript();
    // The last 17 bytes are ESC[0;37m (7 bytes) followed by ESC[40m twice (5 bytes each).
    EXPECT_EQ(t.substr(t.size() - 17), "\x1b[0;37m\x1b[40m\x1b[40m");
}

TEST(ProgramDir, IsTheStartedProgramsDirectoryWithASeparator) {
    ScriptedCaller caller(no_session());
    caller.run([] {
        door_init({"/opt/doors/lottery/lottery"});
        EXPECT_EQ(door_program_dir(), "/opt/doors/lottery/");
        door_init({"C:\\DOORS\\LOTTERY.EXE"});
        EXPECT_EQ(door_program_dir(), "C:\\DOORS\\");
    });
}
