// "D" of the team options menu, not shown: a would-be burglar walks up to a
// catapult and is flung at his enemy's house. Every pause is a timed wait
// of the kit that sleeps until its deadline and reads no key, so keys
// typed during the scene are there for the menu that follows, and a caller
// who drops meanwhile is noticed.
#include <array>

#include "common/colour_writers.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/random.hpp"
#include "team/screens.hpp"

namespace kelvane {

namespace {

constexpr int kWalkRow = 14;
constexpr int kWalkFrom = 6;
constexpr int kWalkTo = 39;
constexpr int kWalkFrameMs = 250;
constexpr int kFlightStepMs = 200;
constexpr int kLandingMs = 300;
constexpr int kSpeechRow = 7;
constexpr int kArmColumn = 36;

using Figure = std::array<const char*, 3>;

constexpr std::array<Figure, 3> kPoses = {{
    {" o ", "/|\\", "/ \\"},
    {" o ", "-|-", " |\\"},
    {" o ", "\\|/", "/| "},
}};
constexpr Figure kFlying = {"\\o/", " | ", "/ \\"};
constexpr Figure kBlank = {"   ", "   ", "   "};

constexpr std::array<const char*, 10> kTaunts = {
    "`7Hmm hmm hmmm... la la laaa...",
    "`7Heh heh.  Nobody breaks into a house like I do.",
    "`7I'll be in and out before they even roll over in bed.",
    "`7Their doorguard couldn't guard a chicken coop!",
    "`7I hear they lock their doors with a piece of string.",
    "`7Security?  Ha!  A sleeping cat and a sign saying KEEP OUT.",
    "`7The bartender bet me a round I couldn't get in.  Easy ale.",
    "`7That has to be the ugliest sign ever hung on a house.",
    "`7This is the best plan I've had all week.",
    "`7*tiptoe* *tiptoe* *tiptoe*",
};

struct Step {
    int column;
    int row;
    int arm_row;          // the catapult arm's tip
    const char* speech;   // nullptr: the line stays as it is
};

constexpr std::array<Step, 6> kFlight = {{
    {36, 11, 14, "`%AAAAAAAAAAAAAAAAAAAAAAAAAHHHHHHHHHHHHHHHHHH!!!!"},
    {28, 9, 15, nullptr},
    {22, 8, 16, "`%HEEEEEEELLLLLLP!!!"},
    {16, 8, 17, nullptr},
    {15, 12, 17, "`7THUD.  ..."},
    {15, 17, 17, "`7h..help..."},
}};

void put(int column, int row, std::string_view text) {
    kit::door_goto_xy(column, row);
    common::write_codes(text);
}

void draw_figure(int column, int row, const Figure& figure) {
    for (int i = 0; i < 3; ++i) put(column, row + i, std::string("`%") + figure[static_cast<size_t>(i)]);
}

void say(const char* speech) {
    kit::door_goto_xy(1, kSpeechRow);
    kit::door_clear_eol();
    common::write_codes(speech);
}

// The arm rises from its pivot on the frame (row 17) to its tip.
void draw_arm(int tip_row) {
    for (int row = 14; row <= 17; ++row) put(kArmColumn, row, "  ");
    for (int row = tip_row; row < 17; ++row) put(kArmColumn + 1, row, "`6\xB3");
    put(kArmColumn, tip_row, tip_row == 17 ? "`6\xDC\xCD" : "`6\xDC");
}

void draw_scene() {
    kit::door_clear_screen();
    put(20, 1, "`4\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
               "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    put(20, 2, "`4\xBA     `%The Siege of the Team House`4      \xBA");
    put(20, 3, "`4\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
               "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    // The enemy's house, at the left.
    put(2, 17, "`8 /\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\\ ");
    put(2, 18, "`8/\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\\");
    put(2, 19, "`8\xB3          \xB3");
    put(2, 20, "`8\xB3`0Your Enemy`8\xB3");
    put(2, 21, "`8\xB3    \xDA\xBF    \xB3");
    put(2, 22, "`8\xB3    \xB3\xB3    \xB3");
    put(2, 23, "`8\xC0\xC4\xC4\xC4\xC4\xC1\xC1\xC4\xC4\xC4\xC4\xD9");
    // The catapult: its label, its frame and the prop down to the ground.
    put(36, 5, "`%Catapult");
    put(38, 17, "`6\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    for (int i = 0; i <= 5; ++i) put(41 + i, 18 + i, "`6\\");
    draw_arm(17);
    // The ground.
    std::string ground = "`2";
    ground.append(79, '\xC4');
    put(1, 24, ground);
}

}  // namespace

void CatapultScene() {
    draw_scene();
    uint64_t due = kit::door_clock_ms();
    int frame = 0;
    for (int column = kWalkFrom; column <= kWalkTo; ++column, ++frame) {
        due += kWalkFrameMs;
        kit::door_wait_until(due);
        if (column > kWalkFrom) draw_figure(column - 1, kWalkRow, kBlank);
        draw_figure(column, kWalkRow, kPoses[static_cast<size_t>(frame % 3)]);
        if (frame % 4 == 0) say(kTaunts[static_cast<size_t>(plat::random(10))]);
    }
    int column = kWalkTo;
    int row = kWalkRow;
    for (size_t i = 0; i < kFlight.size(); ++i) {
        const Step& step = kFlight[i];
        draw_figure(column, row, kBlank);
        draw_arm(step.arm_row);
        draw_figure(step.column, step.row, kFlying);
        if (step.speech != nullptr) say(step.speech);
        column = step.column;
        row = step.row;
        due += i + 1 < kFlight.size() ? kFlightStepMs : kLandingMs;
        kit::door_wait_until(due);
    }
    kit::door_goto_xy(1, 24);
}

}  // namespace kelvane
