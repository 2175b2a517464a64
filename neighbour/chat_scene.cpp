// Chatting with Grumbold: asking about his books or for a game.
#include "neighbour/arcade.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/scenes.hpp"

namespace grumbold {

namespace {

// Only the L key reaches the laughing branch, because Menu turns any other key into the default O.
void AskAboutBooks(GrumboldState& state) {
    WriteCodesLine("  `0\"BOOKS?  I can't READ, you fool!\" `2Grumbold shouts, tears running");
    WriteCodesLine("  `2down into his beard.");
    kit::door_write_line();
    ShowMore();
    WriteCodesLine("  `2(`0L`2)augh like hell at poor Grumbold.");
    WriteCodesLine("  `2(`0O`2)ffer to read him a story.");
    kit::door_write_line();
    // For example, a stray key 'x' becomes 'X', is not in "OL", and so falls back to 'O', which
    // reads the story.
    if (Menu("  `2You decide to ... [`0O`2] :`%", "OL") == 'O') {
        ReadBook(state);
        return;
    }
    WriteCodesLine("  `2You burst out laughing.  Grumbold's face slowly turns to stone.");
    ShowMore();
    WriteCodesLine("  `2Without a word he draws a long, rusty sword from behind the door.");
    ShowMore();
    WriteCodesLine("  `0\"Laugh at THIS!\" `2he roars, and hunts you through the house like");
    WriteCodesLine("  `2a dog.");
    ShowMore();
    // The laugh branch always ends in the Chase game, with no choice left to the caller.
    Chase(state);
}

// Menu's default is O, so every key but F accepts the game and leads into the Basement game.
void AskForAGame(GrumboldState& state) {
    WriteCodesLine("  `0\"A game, eh?  I know a GREAT game,\" `2Grumbold says slyly.");
    WriteCodesLine("  `0\"It's called 'Clean Out The Basement'.  You'll love it!\"");
    kit::door_write_line();
    WriteCodesLine("  `2(`0O`2)k, uh, that sounds like a really fun game.");
    WriteCodesLine("  `2(`0F`2)orget it.  I'm not that stupid.");
    kit::door_write_line();
    if (Menu("  `2You decide to ... [`0O`2] :`%", "OF") == 'O') {
        WriteCodesLine("  `2Grumbold claps his hands with joy and leads you down the stairs.");
        WriteCodesLine("  `2Surely nobody will miss a few little things, you think to yourself...");
        ShowMore();
        Basement(state);
        return;
    }
    // Only an explicit F reaches the refusal, which changes nothing in the state and plays no
    // game.
    WriteCodesLine("  `0\"Not that stupid, eh?  OUT!\" `2Grumbold roars, and throws you out");
    WriteCodesLine("  `2the door.  Walking home, you wonder if helping him would really have");
    WriteCodesLine("  `2been so bad.");
    WriteCodesLine("  `%YOU TRUDGE HOME, FEELING LIKE A LOSER.");
    ShowMore();
}

}  // namespace

// DoorScene's default branch reaches here. The caller's answer picks one of two sub-scenes, and
// each sub-scene ends the visit on its own path.
void ChatScene(GrumboldState& state) {
    WriteCodesLine("`c  `%Chatting With Grumbold");
    WriteCodesLine("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    WriteCodesLine("  `0\"Shoot the breeze?  With ME?\" `2Grumbold scratches his head.  `0\"Well...");
    WriteCodesLine("  `0what's on your mind, then?\"");
    kit::door_write_line();
    WriteCodesLine("  `2(`0C`2)an I read some of your books?");
    WriteCodesLine("  `2(`0W`2)ant to play a game?");
    kit::door_write_line();
    // The default is W, so only C asks about the books; any other key asks for a game.
    if (Menu("  `2You decide to say... [`0W`2] :`%", "WC") == 'C')
        AskAboutBooks(state);
    else
        AskForAGame(state);
}

}  // namespace grumbold
