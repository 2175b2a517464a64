// Walking in uninvited: an apology or a kick in the shin. Each change to
// the caller's record here is written at once.
#include "neighbour/player_file.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "neighbour/scenes.hpp"

namespace grumbold {

namespace {

// The record is written as soon as this scene changes it.
void SavePlayer(const GrumboldState& state) {
    // Writes the caller's record back at its slot in the player file, using the state's current
    // copy.
    WritePlayerRecord(state.file(kPlayerFile), state.record, state.player);
}

// Charm never drops below 1: 5 becomes 4, while 1 stays 1. The record is written even when charm
// is unchanged.
void LoseCharm(GrumboldState& state) {
    if (state.player.charm() > 1) state.player.set_charm(static_cast<int16_t>(state.player.charm() - 1));
    SavePlayer(state);
}

void ThrownIntoTheDung() {
    kit::door_set_fg(2);
    kit::door_write_line("  He drags you to the door and throws you out, head first, into a big");
    kit::door_write_line("  steaming pile of cow dung.");
    kit::door_set_fg(15);
    kit::door_write_line("  (THE SMELL IS OVERWELMING, YOU LOSE 1 CHARM)");
    ShowMore();
}

// Charm is lost and saved before any text or ShowMore pause, so the loss is kept however the scene
// ends.
void Apologise(GrumboldState& state) {
    LoseCharm(state);
    kit::door_set_fg(2);
    kit::door_write_line("  \"Uh... sorry?\" you offer lamely.  It does not help: Grumbold grabs");
    kit::door_write_line("  you by the neck and throttles you until you see stars.");
    ShowMore();
    ThrownIntoTheDung();
}

// Below level 3 the kick costs charm, as an apology does. From level 3 up it adds a quarter of
// hit_max to the hit points, using integer division: hit_max 100 gives +25, and 7 gives +1.
void Kick(GrumboldState& state) {
    kit::door_set_fg(2);
    kit::door_write_line("  You kick him a good one!");
    if (state.player.level() < 3) {
        LoseCharm(state);
        kit::door_write_line("  Grumbold just laughs, and lifts you off the floor by your throat.");
        kit::door_set_fg(10);
        kit::door_write_line("  \"Kick ME, will you?  I am the level two master, you little worm!\"");
        ShowMore();
        ThrownIntoTheDung();
        return;
    }
    kit::door_set_fg(15);
    kit::door_write_line("  He screams in pain!");
    ShowMore();
    kit::door_set_fg(2);
    kit::door_write_line("  You laugh at him with your mouth still full of his bread.");
    ShowMore();
    kit::door_write_line("  Grumbold falls to his knees and begs for mercy.  You demand his most");
    kit::door_write_line("  valuable possession.");
    kit::door_set_fg(10);
    kit::door_write_line("  Trembling, he hands you a small flask of Ultra Ale.");
    ShowMore();
    kit::door_set_fg(2);
    kit::door_write_line("  You drain it in one gulp.");
    kit::door_set_fg(15);
    kit::door_write_line("  YOU FEEL INVICINCIBLE!");
    kit::door_set_fg(2);
    kit::door_write_line("  You feel you've done enough Grumbold taunting for now and head home.");
    // AddPoints does the adding, and the save follows at once, before the closing pause.
    state.player.set_hit_points(AddPoints(state.player.hit_points(), state.player.hit_max() / 4));
    SavePlayer(state);
    ShowMore();
}

}  // namespace

void WalkInScene(GrumboldState& state) {
    kit::door_clear_screen();
    kit::door_set_fg(15);
    kit::door_write_line("  Uh oh...");
    kit::door_set_fg(10);
    kit::door_write_line("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    kit::door_set_fg(2);
    kit::door_write_line("  You stroll right in without a knock, sit down at his table and help");
    kit::door_write_line("  yourself to his bread, meat and cheese.");
    kit::door_write_line();
    kit::door_write_line("  Grumbold jumps up from his chair, red in the face.  \"You'll DIE for");
    kit::door_write_line("  this, you little thief!\" he growls.");
    kit::door_write_line();
    WriteCodesLine("  `2(`0A`2)ppologize and leave him be");
    WriteCodesLine("  `2(`0K`2)ick him in the shin and have a good laugh");
    kit::door_write_line();
    // The prompt offers A as the default. Every answer other than 'K' leads to the apology.
    if (Menu("  `2You decide to... [`0A`2] :`%", "AK") == 'K')
        Kick(state);
    else
        Apologise(state);
}

}  // namespace grumbold
