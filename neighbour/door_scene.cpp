// Knocking on the door: Grumbold opens, and the caller chats, asks for
// sugar or mocks his beard.
#include <string>

#include "host/player_record.hpp"
#include "neighbour/arcade.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/rewards.hpp"
#include "neighbour/scenes.hpp"

namespace grumbold {

namespace {

// Any sex value other than host::kSexMale counts as not male, so it takes the other wording.
bool IsMale(const GrumboldState& state) { return state.player.sex() == host::kSexMale; }

// Grumbold's reply is worded by the caller's sex. The caller then either laughs, and earns one
// gem, or takes offence, and is chased.
void AskForSugar(GrumboldState& state) {
    kit::door_set_fg(10);
    if (IsMale(state)) {
        kit::door_write_line("  \"Sugar?  Hah!  Give a few gems to Maribel down at the inn, boy, and");
        kit::door_write_line("  she'll give you all the sugar you can handle!\" Grumbold chortles.");
    } else {
        kit::door_write_line("  \"Sugar?  Hah!  Give a few gems to Edric Wynn down at the inn, girl,");
        kit::door_write_line("  and he'll give you all the sugar you can handle!\" Grumbold chortles.");
    }
    kit::door_write_line();
    WriteCodesLine("  `2(`0Y`2)ou animal!  How dare you! Prepare to fight!");
    WriteCodesLine("  `2(`0L`2)augh loudly at Grumbolds lame humor.");
    kit::door_write_line();
    // Y is the default, so only L takes the friendly ending.
    char choice = Menu("  `2Your choice?  [`0Y`2] :`%", "YL");
    kit::door_set_fg(2);
    if (choice == 'L') {
        kit::door_write_line("  You giggle at his joke, and Grumbold looks mighty pleased with himself.");
        kit::door_write_line();
        ShowMore();
        kit::door_set_fg(10);
        kit::door_write_line("  \"You're all right, kid.  Here's a little something for your trouble.\"");
        kit::door_write_line();
        kit::door_set_fg(15);
        kit::door_write_line("  GRUMBOLD TOSSES YOU A GEM!");
        // AddPoints keeps the gem count inside the int16 range, so a count already at 32767 stays
        // there.
        state.player.set_gems(AddPoints(state.player.gems(), 1));
        kit::door_write_line();
        kit::door_write_line("  You trot back home in triumph.");
        kit::door_write_line();
        ShowMore();
        return;
    }
    kit::door_write_line("  Grumbold's grin vanishes.  He is upset.");
    kit::door_write_line();
    ShowMore();
    kit::door_write_line("  He pulls a huge carving knife out of his apron!");
    kit::door_write_line();
    ShowMore();
    kit::door_write_line("  \"COME HERE, YOU!\"  He chases you around the house with it!");
    kit::door_write_line();
    ShowMore();
    // Taking offence always ends in the Chase game.
    Chase(state);
}

void AcceptTheTest(GrumboldState& state) {
    WriteCodesLine("  `2\"You're on, granny!\" you say.  She grins a toothless grin, and her");
    WriteCodesLine("  `2wig rises slowly off her head...");
    WriteCodesLine("  `%IT FLOATS WILDLY AROUND THE ROOM!");
    ShowMore();
    // The caller's own weapon name is spliced into the text between colour codes.
    WriteCodesLine("  `2You grip your `0" + state.player.weapon_name() + " `2tightly, and prepare to");
    WriteCodesLine("  take down the hurling hair piece.");
    ShowMore();
    // Accepting the test leads straight into the WigDuel game, with the hit points MockTheBeard
    // has just set to 1.
    WigDuel(state);
}

// Refusing plays no game. The caller is left with the single hit point set before the branch.
void TellHerOff(GrumboldState& state) {
    WriteCodesLine("  `2\"Shove it, you old bat - you and your ugly son both!\" you shout.");
    ShowMore();
    WriteCodes("  `#");
    // Each character is typed out with a 10-hundredths pause, and the insult follows the caller's
    // sex.
    TypeOut(IsMale(state) ? "\"YOU BASTARD!\"" : "\"YOU BITCH!\"", 10);
    kit::door_newline();
    WriteCodesLine("  `2She reaches up, plucks the hair clean off her head, and winds up");
    WriteCodesLine("  `2for a throw...");
    ShowMore();
    WriteCodesLine("  `4SHE `)THROWS `4HER HAIR AT YOU!");
    ShowMore();
    WriteCodesLine("`c  `2Hours later you come to on Grumbold's lawn.  Your head is very sore.");
    ShowMore();
    WriteCodesLine("  `2YOU TRUDGE HOME WEAK AND DEJECTEDLY.");
    kit::door_write_line();
}

// The beard insult brings in Grumbold's mother. Either answer then sets the caller's hit points to
// 1 before the branch runs.
void MockTheBeard(GrumboldState& state) {
    kit::door_set_fg(2);
    kit::door_write_line("  Grumbold's face falls.  He strokes his long grey beard, and a tear");
    kit::door_write_line("  wells up in the corner of one eye.");
    kit::door_write_line();
    ShowMore();
    kit::door_write_line("  Just then a wrinkled old woman shuffles up behind him.");
    kit::door_write_line();
    WriteCodes("`0  ");
    TypeOut("\"MOTHER!\"", 10);
    kit::door_newline();
    WriteCodesLine("  `0\"Get back down in the basement where you belong!\" `2he cries.");
    kit::door_write_line();
    ShowMore();
    WriteCodesLine(IsMale(state) ? "  `#\"I will not!  That young man insulted your beard, son, and I mean"
                                 : "  `#\"I will not!  That young woman insulted your beard, son, and I mean");
    WriteCodesLine("  `#to have a word with the brat.\"");
    WriteCodesLine("  `2\"His beard IS a bit old-fashioned,\" you answer with a shrug.");
    WriteCodesLine("  `#\"Is that so?  Then will you let an old woman test your skills?\"");
    kit::door_write_line();
    WriteCodesLine("  `2(`0A`2)gree with the hag");
    WriteCodesLine("  `2(`0T`2)ell her to shove it");
    kit::door_write_line();
    // A is the default, so only T tells her off.
    char choice = Menu("  `2You decide to ... [`0A`2] :`%", "AT");
    // Set before the branch, so the duel and the refusal both start the caller at exactly 1 hit
    // point.
    state.player.set_hit_points(1);
    if (choice == 'A')
        AcceptTheTest(state);
    else
        TellHerOff(state);
}

}  // namespace

// Entrance's default branch reaches here. This is the door menu that leads to the sugar, beard or
// chat scenes.
void DoorScene(GrumboldState& state) {
    kit::door_clear_screen();
    kit::door_set_fg(15);
    kit::door_write_line("  Visiting Old Friends");
    kit::door_set_fg(10);
    kit::door_write_line("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    kit::door_set_fg(15);
    WriteCodesLine("  `%Grumbold opens the door!");
    kit::door_write_line();
    WriteCodesLine("  `0\"Whaddya want, kid?  Can't you see I'm busy?\" `2he barks.");
    kit::door_write_line();
    WriteCodesLine("  `2(`0J`2)ust wanted to shoot the breeze, friend!");
    WriteCodesLine("  `2(`0C`2)an I borrow a cup of sugar, neighbor?");
    WriteCodesLine("  `2(`0Y`2)our beard went out of style centuries ago.");
    kit::door_write_line();
    // J is the default, so any key other than C or Y goes to the chat.
    switch (Menu("  `2You decide to say... [`0J`2] :`%", "JCY")) {
        case 'C': AskForSugar(state); break;
        case 'Y': MockTheBeard(state); break;
        default: ChatScene(state); break;
    }
}

}  // namespace grumbold
