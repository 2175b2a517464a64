// The start of a visit: the once-a-day rule and GRUMBOLD.DAT, the host's
// day counter, callers without a visit byte, and what the exit routine
// writes.
#include <gtest/gtest.h>

#include <filesystem>

#include <span>

#include "kit/testing/scripted_caller.hpp"
#include "neighbour/tests/grumbold_fixture.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"

using grumbold::GrumboldData;
using grumbold::testing::GrumboldGame;
using grumbold::testing::make_player;
using grumbold::testing::no_session;
using grumbold::testing::seen;
using grumbold::testing::WatchedClock;
using kit::testing::ScriptedCaller;

namespace {

// The record as written back by a visit that changed only these fields.
host::PlayerRecord after_visit(host::PlayerRecord p, int16_t fights_left) {
    // The expected record after a visit that changed nothing else: the given fights left, and the
    // online field cleared to 0.
    p.set_fights_left(fights_left);
    p.set_online(0);
    return p;
}

}  // namespace

// Starting twice on one host day yields one visit. The first start with "h" uses the day's visit
// even with no fights left, and takes a fight from 0 to -1. The second start gets the weary text,
// never reaches the knock, and leaves the record as the first start wrote it.
TEST(GrumboldVisit, TwoStartsOnOneDayGiveOneVisitAndTakeOneFight) {
    GrumboldGame game;
    game.add(make_player());
    host::PlayerRecord me = make_player();
    me.set_fights_left(0);  // no fights left: still a visit, and -1 after it
    int record = game.add(me);

    ScriptedCaller first(no_session());
    first.keys("h ");
    EXPECT_EQ(game.visit(first, record), 0);
    // The entrance key is not echoed; "H" still used up the day's visit.
    EXPECT_NE(seen(first).find("You decide to... [K] :\n\n  You decide maybe you should have called first"),
              std::string::npos)
        << seen(first);
    // Only the caller's record and visit flag change. Record 0's bytes and its visit flag stay
    // exactly as added.
    EXPECT_EQ(game.player(record).bytes, after_visit(me, -1).bytes);
    EXPECT_EQ(game.player(0).bytes, make_player().bytes);
    EXPECT_FALSE(game.data()->may_visit(record));
    EXPECT_TRUE(game.data()->may_visit(0));

    ScriptedCaller second(no_session());
    second.keys("k ");
    // The second start returns 0 like the first; being too weary is not an error.
    EXPECT_EQ(game.visit(second, record), 0);
    EXPECT_TRUE(second.screen_contains("  You like Grumbold and all - But you feel a might too weary to\n"
                                       "  make the trip.  Maybe tomorrow."));
    EXPECT_FALSE(second.screen_contains("nock on the door"));
    EXPECT_EQ(game.player(record).bytes, after_visit(me, -1).bytes);
}

// Each length below 1322 is written as GRUMBOLD.DAT; the 99999 pass writes no file at all. Every
// case ends with a new file for host day 9 in which only the caller's flag is off. Only lengths 1
// to 1321 are reported on stderr.
TEST(GrumboldVisit, AMissingOrCutOffGrumboldDatStartsAsNewWithTheCallersVisitTakenAndACutOneIsTold) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{100}, size_t{1321}, size_t{99999}}) {
        GrumboldGame game;
        game.day(9);
        game.add(make_player());
        int record = game.add(make_player());
        // 99999 is only the marker for "no file"; it is never written.
        if (length != 99999) game.dir.write("doors/grumbold/GRUMBOLD.DAT", std::string(length, '\0'));
        ScriptedCaller caller(no_session());
        caller.keys("h ");
        testing::internal::CaptureStderr();
        EXPECT_EQ(game.visit(caller, record), 0) << length;
        const std::string told = testing::internal::GetCapturedStderr();
        // A file cut short is told of; a missing or empty one is not.
        EXPECT_EQ(told.find("GRUMBOLD.DAT is damaged: " + std::to_string(length) + " bytes, not 1322.") !=
                      std::string::npos,
                  length > 0 && length < 1322)
            << length << ": " << told;
        // The whole expected file is rebuilt with New(9), so any short or zero-filled content is
        // replaced in full rather than patched.
        GrumboldData expected = GrumboldData::New(9);
        expected.set_may_visit(record, false);
        EXPECT_EQ(game.dir.read("doors/grumbold/GRUMBOLD.DAT"),
                  std::string(expected.bytes.begin(), expected.bytes.end()))
            << length;
        EXPECT_TRUE(caller.screen_contains("You decide maybe you should have called first")) << length;
    }
}

// A GRUMBOLD.DAT last stamped with day 4 and every flag off is read while the host is on day 5.
// The new day turns every flag back on before the caller's visit takes its own.
TEST(GrumboldVisit, TheFirstStartOfAHostDayLetsEverybodyVisitAgain) {
    GrumboldGame game;
    int record = game.add(make_player());
    GrumboldData old;
    old.bytes.fill(0x33);  // whatever another program left in the reserved areas
    old.set_last_day(4);
    // Every flag is cleared so that any flag found set afterwards can only come from the day
    // change.
    for (int32_t r = 0; r < grumbold::kVisitFlags; ++r) old.set_may_visit(r, false);
    game.write_data(old);
    game.day(5);

    ScriptedCaller caller(no_session());
    caller.keys("h ");
    EXPECT_EQ(game.visit(caller, record), 0);
    EXPECT_TRUE(caller.screen_contains("You decide maybe you should have called first"));
    GrumboldData now = *game.data();
    EXPECT_EQ(now.last_day(), 5);
    EXPECT_FALSE(now.may_visit(record));
    // The caller is the first record added (0), so flags from 1 upward must all be set again.
    for (int32_t r = 1; r < grumbold::kVisitFlags; ++r) EXPECT_TRUE(now.may_visit(r)) << r;
    // Apart from bytes 1057 to 1060, every byte from 151 to the end must still hold 0x33, so the
    // day change rewrote nothing else there.
    for (size_t i = 151; i < 1322; ++i) {
        if (i < 1057 || i > 1060) {
            EXPECT_EQ(now.bytes[i], 0x33) << i;
        }
    }
}

// Without TIME.DAT the caller sees the error line, never reaches the knock, and the snapshot shows
// no file read-and-rewritten.
TEST(GrumboldVisit, WithoutTimeDatNothingIsReadOrWritten) {
    GrumboldGame game;
    int record = game.add(make_player());
    std::filesystem::remove(game.dir / "doors/grumbold/TIME.DAT");
    auto files = game.snapshot();
    ScriptedCaller caller(no_session());
    caller.keys("k ");
    EXPECT_EQ(game.visit(caller, record), 0);
    EXPECT_TRUE(caller.screen_contains("  ERROR: Time.dat does not exist.  Please play DRAKMOOR first, it"));
    EXPECT_FALSE(caller.screen_contains("nock on the door"));
    EXPECT_EQ(game.snapshot(), files);
}

// 151 and above, and negative numbers, have no visit flag. Such callers are turned away as weary,
// and no file changes.
TEST(GrumboldVisit, RecordNumbersWithoutAVisitByteAreTooWearyAndWriteNothing) {
    for (int record : {151, 154, 400, 65536, -1}) {
        GrumboldGame game;
        game.add(make_player());
        auto files = game.snapshot();
        ScriptedCaller caller(no_session());
        caller.keys("k ");
        EXPECT_EQ(game.visit(caller, record), 0) << record;
        EXPECT_TRUE(caller.screen_contains("  make the trip.  Maybe tomorrow.")) << record;
        EXPECT_EQ(game.snapshot(), files) << record;
    }
}

// With records 0 to 150 present, 150 is the highest record that still has a flag. It visits
// normally, its flag goes off and fights_left ends at 4.
TEST(GrumboldVisit, TheLastRecordWithAVisitByteVisits) {
    GrumboldGame game;
    for (int i = 0; i <= 150; ++i) game.add(make_player());
    ScriptedCaller caller(no_session());
    caller.keys("h ");
    EXPECT_EQ(game.visit(caller, 150), 0);
    EXPECT_TRUE(caller.screen_contains("You decide maybe you should have called first"));
    EXPECT_FALSE(game.data()->may_visit(150));
    EXPECT_EQ(game.player(150).fights_left(), 4);
}

// Another handle holds the file exclusively until the third half-second sleep closes it. The visit
// then succeeds: 3 sleeps of 500 ms make 1500 ms.
TEST(GrumboldVisit, AGrumboldDatHeldOnAnotherNodeIsWaitedForInHalfSecondSteps) {
    GrumboldGame game;
    int record = game.add(make_player());
    game.write_data(GrumboldData::New(1));
    plat::FileHandle other_node;
    ASSERT_EQ(other_node.try_open(game.program_dir() + "GRUMBOLD.DAT", plat::Access::read_write, plat::Share::exclusive), 0);

    ScriptedCaller caller(no_session());
    caller.keys("h ");
    WatchedClock watch(caller.clock());
    watch.on_sleep = [&](int) {
        if (watch.sleeps == 3) other_node.close();
    };
    // The extra argument installs the watched clock inside the visit. The caller's own clock is
    // put back straight after.
    EXPECT_EQ(game.visit(caller, record, [&] { plat::set_clock(&watch); }), 0);
    plat::set_clock(&caller.clock());
    EXPECT_EQ(watch.sleeps, 3);
    EXPECT_EQ(watch.slept_ms, 1500);
    EXPECT_TRUE(caller.screen_contains("You decide maybe you should have called first"));
    EXPECT_FALSE(game.data()->may_visit(record));
}

// While another handle keeps the file open, every attempt fails. The visit gives up with
// access_denied, shows the error line and changes no file.
TEST(GrumboldVisit, AGrumboldDatNeverFreedEndsAfterAThousandAttemptsWithTheErrorLine) {
    GrumboldGame game;
    int record = game.add(make_player());
    game.write_data(GrumboldData::New(1));
    plat::FileHandle other_node;
    ASSERT_EQ(other_node.try_open(game.program_dir() + "GRUMBOLD.DAT", plat::Access::read, plat::Share::deny_none), 0);
    auto files = game.snapshot();

    ScriptedCaller caller(no_session());
    caller.keys("h ");
    WatchedClock watch(caller.clock());
    EXPECT_EQ(game.visit(caller, record, [&] { plat::set_clock(&watch); }), plat::rte::access_denied);
    plat::set_clock(&caller.clock());
    // A thousand attempts have 999 waits between them; there is no wait after the last one.
    EXPECT_EQ(watch.sleeps, 999);
    EXPECT_TRUE(caller.screen_contains("  ** ERROR!  Can't open GRUMBOLD.DAT file, man. **"));
    EXPECT_EQ(game.snapshot(), files);
}

// A GRUMBOLD.DAT that no node holds but that can never be opened (here a
// directory of that name) is an error at once, not a thousand half-second
// waits while the caller sees nothing.
TEST(GrumboldVisit, AGrumboldDatThatCanNeverBeOpenedEndsAtOnceWithTheErrorLine) {
    GrumboldGame game;
    int record = game.add(make_player());
    std::filesystem::create_directory(game.program_dir() + "GRUMBOLD.DAT");

    ScriptedCaller caller(no_session());
    caller.keys("h ");
    WatchedClock watch(caller.clock());
    EXPECT_EQ(game.visit(caller, record, [&] { plat::set_clock(&watch); }), plat::rte::access_denied);
    plat::set_clock(&caller.clock());
    // No sleep at all: an unopenable path is not retried.
    EXPECT_EQ(watch.sleeps, 0);
    EXPECT_TRUE(caller.screen_contains("  ** ERROR!  Can't open GRUMBOLD.DAT file, man. **"));
}

// Started with only its own path and no parameters, the program shows the operator message and
// returns 0. It touches no file.
TEST(GrumboldVisit, WithoutParametersOnlyTheOperatorIsToldWhereItRuns) {
    GrumboldGame game;
    game.add(make_player());
    auto files = game.snapshot();
    ScriptedCaller caller(no_session());
    EXPECT_EQ(game.run(caller, {game.program_dir() + "grumbold"}), 0);
    EXPECT_TRUE(caller.screen_contains(
        "Grumbold's House is a DRAKMOOR IGM and can only be called from inside DRAKMOOR!\n\n"
        "Use GRUMBOLDCFG.EXE to install it, then just run DRAKMOOR normally and visit the\n"
        "\"other places\" area to see it!"));
    // The message is on the screen while the transcript stays empty.
    EXPECT_TRUE(caller.transcript().empty());
    EXPECT_EQ(game.snapshot(), files);
}
