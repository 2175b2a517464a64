/*
 * Exercises the platform file layer against real files in a temporary directory: case-insensitive
 * path lookup, splitting names and directories, text reading and writing with CRLF line ends,
 * fixed-size record files, share modes across handles and processes, retried opens under a fake
 * clock, and whole-file helpers. Errors that a call raises are checked through run_error_code,
 * which returns the code raised. Many calls here ask for a name in a different case from the one
 * on disk, so they also depend on the existing name being found.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/paths.hpp"
#include "platform/testing/support.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace plat;
using plat::testing::run_error_code;
using plat::testing::TempDir;

// Each component is matched without regard to case, and backslashes count as separators:
// "\GAME\PLAYER.DAT" lands on the directory "Game" and the file "player.dat" that are actually on
// disk.
TEST(Paths, FindsExistingNamesIgnoringCaseAlongTheWholePath) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Game");
    dir.write("Game/player.dat", "x");

    std::string asked = dir.path() + "\\GAME\\PLAYER.DAT";
    EXPECT_EQ(resolve_path(asked), dir / "Game/player.dat");
    EXPECT_TRUE(file_exists(asked));
    // A name that does not exist keeps its case, so it is created as written.
    EXPECT_EQ(resolve_path(dir.path() + "/GAME/New.Txt"), dir / "Game/New.Txt");
}

// dir.enter() makes the temporary directory current, so relative names resolve against "here".
// Each result ends in "/", and "." and ".." are folded by name: "/bbs/doors/../game/" gives
// "/bbs/game/" even though /bbs need not exist, and ".." at the root stays at "/".
TEST(Paths, AbsoluteDirResolvesRelativeDirectoriesByName) {
    TempDir dir;
    std::filesystem::create_directories(dir / "doors/runelot");
    dir.enter();
    const std::string here = dir.path() + "/";
    struct {
        const char* dir;
        std::string absolute;
    } cases[] = {
        {"", here},
        {"./", here},
        {"doors/runelot", here + "doors/runelot/"},
        {"./doors/./runelot/", here + "doors/runelot/"},
        {"doors/../doors/runelot/", here + "doors/runelot/"},
        {"doors\\runelot\\", here + "doors/runelot/"},
        {"/bbs/doors/../game/", "/bbs/game/"},
        {"/..", "/"},
    };
    // Streaming c.dir names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(absolute_dir(c.dir), c.absolute) << c.dir;
}

// Either "\" or "/" splits a path. dir_part keeps the final separator and is empty when the name
// has none.
TEST(Paths, SplitsNamesAtEitherSeparator) {
    EXPECT_EQ(base_name("C:\\DOOR\\RUNELOT.EXE"), "RUNELOT.EXE");
    EXPECT_EQ(dir_part("/bbs/doors/runelot"), "/bbs/doors/");
    EXPECT_EQ(dir_part("runelot"), "");
    EXPECT_EQ(program_dir().back(), '/');
}

// A final separator of either kind is kept as typed, so "C:\DM\" is unchanged, while a missing one
// is added as "/", never as "\".
TEST(Paths, WithFinalSeparatorAddsASlashUnlessOneEndsTheDirectory) {
    struct {
        std::string typed, stored;
    } dirs[] = {{"/bbs/dm", "/bbs/dm/"}, {"/bbs/dm/", "/bbs/dm/"}, {"C:\\DM\\", "C:\\DM\\"}, {"dm", "dm/"}};
    for (const auto& d : dirs) EXPECT_EQ(with_final_separator(d.typed), d.stored);
}

// With max 4, "three" reads as "thre", and "four-is-long" reads as "four" with the rest of that
// line skipped up to its CRLF rather than returned as another line. The "\r\n\r\n" pair gives one
// empty line, and "last" counts as a line without any ending.
TEST(TextReader, EndsLinesAtCrLfLfOrLoneCrAndCutsThem) {
    TempDir dir;
    dir.write("t.txt", "one\r\ntwo\nthree\rfour-is-long\r\n\r\nlast");
    TextReader r;
    // The file is opened as "T.TXT" although it was written as "t.txt".
    r.open(dir / "T.TXT");
    std::vector<std::string> got;
    while (!r.eof()) got.push_back(r.read_line(4));
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "thre", "four", "", "last"}));
    EXPECT_EQ(r.read_line(), "");  // past the end a line reads empty
}

// The file is first created, then appended to under another case. The result "a\r\nb\r\n" shows
// that append keeps what was there and that write_line adds CRLF. Appending to a missing file
// raises error 2 instead of creating the file.
TEST(TextWriter, WritesCrLfAndAppends) {
    TempDir dir;
    TextWriter w;
    w.create(dir / "out.txt");
    w.write_line("a");
    w.close();
    w.append(dir / "OUT.TXT");
    w.write("b");
    w.write_line();
    w.close();
    EXPECT_EQ(dir.read("out.txt"), "a\r\nb\r\n");
    EXPECT_EQ(run_error_code([&] { w.append(dir / "missing.txt"); }), 2);
}

// RecordFile(4) reads and writes 4-byte records. Two writes make record_count 2, and seek(1) moves
// to the second record. Reading after the last record raises rte::read_past_end, and so does the
// first read of a 3-byte file, because it holds no whole record.
TEST(RecordFile, ReadsAndWritesWholeRecordsAndReadPastEndIsError100) {
    TempDir dir;
    RecordFile f(4);
    f.create(dir / "r.dat");
    std::array<uint8_t, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8}, got{};
    f.write(a);
    f.write(b);
    EXPECT_EQ(f.record_count(), 2);
    f.seek(1);
    f.read(got);
    EXPECT_EQ(got, b);
    EXPECT_EQ(run_error_code([&] { f.read(got); }), rte::read_past_end);
    f.close();

    dir.write("short.dat", "xyz");  // less than one record
    f.open(dir / "short.dat");
    EXPECT_EQ(run_error_code([&] { f.read(got); }), rte::read_past_end);
    EXPECT_EQ(run_error_code([&] { RecordFile(4).open(dir / "none.dat"); }), rte::file_not_found);
}

// A forked child holds the file open exclusively. The ready pipe tells the parent when the child
// has it and again when the child has let go, and the release pipe tells the child when to let go.
// While the child holds the file, both a RecordFile and a TextReader in the parent are refused, so
// the share rule holds across processes.
TEST(Sharing, ExclusiveOpenInAnotherProcessDeniesAccessUntilReleased) {
    TempDir dir;
    dir.write("player.dat", std::string(236, '\0'));
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    if (child == 0) {
        RecordFile f(236);
        int code = f.try_open(dir / "player.dat", Access::read_write, Share::exclusive);
        char c = code == 0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        f.close();
        (void)!write(ready[1], &c, 1);
        _exit(0);
    }
    char c = 0;
    // Blocks until the child reports its open; 'n' would mean the exclusive open itself failed.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    RecordFile mine(236);
    EXPECT_EQ(mine.try_open(dir / "PLAYER.DAT"), rte::access_denied);
    TextReader reader;
    EXPECT_EQ(reader.try_open(dir / "player.dat"), rte::access_denied);

    (void)!write(release[1], &c, 1);
    // The second byte is written only after the child's f.close(), so the open that follows sees
    // the file released.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(mine.try_open(dir / "PLAYER.DAT"), 0);
    int status = 0;
    waitpid(child, &status, 0);
}

// A deny_write holder admits a reader but refuses a read_write open. Once a writer holds the file,
// a new deny_write open is refused as well.
TEST(Sharing, DenyWriteAdmitsReadersButNotWriters) {
    TempDir dir;
    dir.write("f.dat", "abcd");
    FileHandle writer_denier;
    ASSERT_EQ(writer_denier.try_open(dir / "f.dat", Access::read, Share::deny_write), 0);
    FileHandle reader, writer;
    EXPECT_EQ(reader.try_open(dir / "f.dat", Access::read, Share::deny_none), 0);
    EXPECT_EQ(writer.try_open(dir / "f.dat", Access::read_write, Share::deny_none), rte::access_denied);
    // An open that would deny writes while someone writes is refused too.
    writer_denier.close();
    ASSERT_EQ(writer.try_open(dir / "f.dat", Access::read_write, Share::deny_none), 0);
    EXPECT_EQ(writer_denier.try_open(dir / "f.dat", Access::read, Share::deny_write), rte::access_denied);
}

// FakeClock time moves only through the retry delays. Five refused attempts have four 100 ms gaps
// between them, which gives 400. A directory is refused for another reason, so with only_denied
// set there is one attempt, refused_by_share is false and the clock does not move.
TEST(Sharing, OnlyAnOpenRefusedBySharingIsTriedAgain) {
    TempDir dir;
    dir.write("held.dat", "x");
    std::filesystem::create_directory(dir / "dir.dat");
    FileHandle holder;
    ASSERT_EQ(holder.try_open(dir / "held.dat", Access::read_write, Share::exclusive), 0);
    FakeClock clock({2026, 12, 11}, 0);
    ScopedClock use(clock);
    const OpenRetry retry{.attempts = 5, .delay_ms = 100, .only_denied = true};
    RecordFile file(1);
    const uint64_t start = clock.tick_ms();
    // Refused by the holder's sharing: every attempt, 100 ms apart.
    EXPECT_EQ(try_open_retried(file, dir / "held.dat", Access::read_write, Share::deny_none, retry),
              rte::access_denied);
    EXPECT_TRUE(file.refused_by_share());
    EXPECT_EQ(clock.tick_ms() - start, 400u);
    // Denied for good: no second attempt.
    EXPECT_EQ(try_open_retried(file, dir / "dir.dat", Access::read_write, Share::deny_none, retry),
              rte::access_denied);
    EXPECT_FALSE(file.refused_by_share());
    EXPECT_EQ(clock.tick_ms() - start, 400u);
}

// Matching ignores case ("tup*.3" finds "TUP2.3"), names come back as stored, and "tup*.*" also
// matches "tup4", which has no extension. The results are sorted because their order is not fixed.
// try_delete_file reports a missing file as a code rather than raising it.
TEST(Files, RenameDeleteAndWildcardSearch) {
    TempDir dir;
    for (auto name : {"tup1.3", "TUP2.3", "tup3.4", "tup4", "other.3"}) dir.write(name, "");
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(find_files(dir.path(), "tup*.3")), (std::vector<std::string>{"TUP2.3", "tup1.3"}));
    EXPECT_EQ(sorted(find_files(dir.path(), "tup*.*")),
              (std::vector<std::string>{"TUP2.3", "tup1.3", "tup3.4", "tup4"}));

    rename_file(dir / "TUP1.3", dir / "moved.3");
    EXPECT_TRUE(dir.exists("moved.3"));
    delete_file(dir / "MOVED.3");
    EXPECT_FALSE(dir.exists("moved.3"));
    EXPECT_EQ(try_delete_file(dir / "moved.3"), rte::file_not_found);
}

// The old "old" line is gone entirely. Each line is ended with CRLF, and read_lines returns the
// same list.
TEST(Files, RewriteReplacesTheWholeFile) {
    TempDir dir;
    dir.write("3rdparty.dat", "old\r\n");
    rewrite_lines(dir / "3RDPARTY.DAT", {"a", "b"});
    EXPECT_EQ(dir.read("3rdparty.dat"), "a\r\nb\r\n");
    EXPECT_EQ(read_lines(dir / "3rdparty.dat"), (std::vector<std::string>{"a", "b"}));
}

TEST(Files, ReadFileGivesTheWholeFileOrNothing) {
    TempDir dir;
    dir.write("whole.dat", std::string(100000, 'x'));
    EXPECT_EQ(read_file(dir / "whole.dat"), std::string(100000, 'x'));
    EXPECT_EQ(read_file(dir / "missing.dat"), std::nullopt);
    // Opens, but its first read fails: no data, not an empty file.
    EXPECT_EQ(read_file("/proc/self/mem"), std::nullopt);
}
