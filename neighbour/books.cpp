// Story time: Grumbold cannot read, so the caller reads him a book picked
// at random: a history essay, an old newspaper clipping, or the book of
// the caller's own class, which teaches a skill.
#include <string>

#include "neighbour/primitives.hpp"
#include "neighbour/scenes.hpp"
#include "platform/random.hpp"

namespace grumbold {

namespace {

// These match the values of plat::random(3) + 1 in ReadBook, so the title shown and the text read
// come from the same pick.
constexpr int kHistory = 1;
constexpr int kClippings = 2;
constexpr int kClassBook = 3;
// A class book teaches until the skill counter reaches this.
constexpr uint8_t kSkillLimit = 40;

// Prints the three dots 100 apart, then the title on the same line. For a class book the title
// follows the caller's class; any class other than 1 to 3 gets only a line end, so no title is
// shown.
void ShowBookTitle(int book, int player_class) {
    WriteCodes("  `2Grumbold shows you a book of.");
    for (int i = 0; i < 3; ++i) {
        Delay(100);
        kit::door_write(".");
    }
    // History and clippings titles start with two blanks after the dots; the class titles follow
    // the dots directly.
    if (book == kHistory) {
        WriteCodesLine("  `%History`2.");
    } else if (book == kClippings) {
        WriteCodesLine("  `%Newspaper Clippings`2.");
    } else {
        switch (player_class) {
            case 1: WriteCodesLine("`0Fighting`2."); break;
            case 2: WriteCodesLine("`#Magic Use`2."); break;
            case 3: WriteCodesLine("`1Dirty Deeds`2."); break;
            default: kit::door_newline(); break;
        }
    }
}

// Picks one of two essays with plat::random(2): the first when it gives 0, else the second.
void ReadHistory() {
    if (plat::random(2) == 0) {
        WriteCodesLine("  `%\"The Way Things Were\" `2by `0Master Harrold`2.");
        kit::door_write_line();
        WriteCodesLine("  `2When I was a lad this town was a fine place to live.  The fields");
        WriteCodesLine("  `2were green, the ale was cheap, and a man could walk to the forest");
        WriteCodesLine("  `2and back with all his limbs.  Then the dragon came.");
        kit::door_write_line();
        WriteCodesLine("  `2Since that day the town has gone downhill.  The young ones spend");
        WriteCodesLine("  `2their days in the forest hunting for glory, and the old ones spend");
        WriteCodesLine("  `2theirs at the inn, drinking to forget.");
        // The first essay is the longer one, so it pauses for the more prompt halfway; the second
        // has no pause inside it.
        ShowMore();
        kit::door_write_line();
        WriteCodesLine("  `2Folk ask me why I do not go and slay the beast myself.  The answer");
        WriteCodesLine("  `2is simple: I am a teacher, not a fool.  Better that I train a");
        WriteCodesLine("  `2hundred young warriors, and let one of THEM be eaten.");
    } else {
        WriteCodesLine("  `%\"The Story Of The Gods\" `2by `0Master Harrold`2.");
        kit::door_write_line();
        WriteCodesLine("  `2The villagers believe that a goddess watches over this land.  They");
        WriteCodesLine("  `2say she walks the forest paths at night, smiling on those who are");
        WriteCodesLine("  `2brave and kind, and frowning on those who are neither.");
        kit::door_write_line();
        WriteCodesLine("  `2I have never seen her myself.  But I leave a cup of ale by my door");
        WriteCodesLine("  `2every evening, and every morning it is empty.  Make of that what");
        WriteCodesLine("  `2you will.");
    }
    // Both essays end with the same closing line and more prompt.
    kit::door_write_line();
    WriteCodesLine("                      ** THE END **");
    ShowMore();
}

void ReadClipping() {
    // Nine clippings, one for each value of plat::random(9); default covers the last and any other
    // value.
    switch (plat::random(9)) {
        case 0:
            WriteCodesLine("  `2You read a clipping from `06 `2years ago.");
            WriteCodesLine("      `2-=-=-=-=`%DIVORCE ROCKS NATION!`2=-=-=-=-");
            WriteCodesLine("  `2The town was shocked to hear that Edric Wynn and his fair wife");
            WriteCodesLine("  `2Maribel are to part ways.  \"He spends every night at the inn!\"");
            WriteCodesLine("  `2Maribel said.  \"So do you!\" Edric replied.");
            break;
        case 1:
            WriteCodesLine("  `2You read a clipping from `02`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%CHILD FOUND!`2=-=-=-=-");
            WriteCodesLine("  `2A small girl was found at the edge of the forest late last night,");
            WriteCodesLine("  `2cold, hungry and badly hurt.  The healers took her in, and say she");
            WriteCodesLine("  `2will make a full recovery.");
            break;
        case 2:
            WriteCodesLine("  `2You read a clipping from `07`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%TROUBLE IN PARADISE!`2=-=-=-=-");
            WriteCodesLine("  `2Neighbours of the newly-wed couple at the end of Mill Lane report");
            WriteCodesLine("  `2a terrible row last night.  The cause, we are told, was the last");
            WriteCodesLine("  `2egg in the house.  Both parties claim to have won.");
            break;
        case 3:
            WriteCodesLine("  `2You read a clipping from `013`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%GRAND OPENING!`2=-=-=-=-");
            WriteCodesLine("  `2Master Harrold opened the doors of his warrior training school");
            WriteCodesLine("  `2yesterday.  \"Bring your sword, your shield and a note from your");
            WriteCodesLine("  `2mother,\" he told the eager crowd.");
            break;
        case 4:
            WriteCodesLine("  `2You read a clipping from `08`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%NEW TRAINER HIRED!`2=-=-=-=-");
            WriteCodesLine("  `2Master Harrold's school has hired a new trainer: a big, bearded");
            WriteCodesLine("  `2fellow named Grumbold, who will be the master of level two.");
            WriteCodesLine("  `2\"He has a temper,\" Harrold admits, \"but he knows his stuff.\"");
            break;
        case 5:
            WriteCodesLine("  `2You read a clipping from `09`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%AN UNPOPULAR HAUNT IS CLOSED`2=-=-=-=-");
            WriteCodesLine("  `2The house with the red lantern behind the stables has closed its");
            WriteCodesLine("  `2doors for good.  Nobody in town admits to ever having been inside,");
            WriteCodesLine("  `2yet strangely, everybody seems to know the way.");
            break;
        case 6:
            WriteCodesLine("  `2You read a clipping from `09`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%A NEW PLACE OPENS!`2=-=-=-=-");
            WriteCodesLine("  `2A new armour shop has opened on the main street.  The owner");
            WriteCodesLine("  `2promises the finest plate in the realm at fair prices, and a free");
            WriteCodesLine("  `2polish with every breastplate sold.");
            break;
        case 7:
            WriteCodesLine("  `2You read a clipping from `09`2 years ago.");
            WriteCodesLine("      `2-=-=-=-=`%THIEF ESCAPES!`2=-=-=-=-");
            WriteCodesLine("  `2A young thief escaped from the town jail last night by squeezing");
            WriteCodesLine("  `2between the bars of his cell.  The guards say he must have been");
            WriteCodesLine("  `2living on bread and water.  He was.");
            break;
        default:
            WriteCodesLine("  `2You read a clipping from `02`2 months ago.");
            WriteCodesLine("      `2-=-=-=-=`%Healers Blow It!`2=-=-=-=-");
            WriteCodesLine("  `2The healers ask everyone who bought a healing potion this week to");
            WriteCodesLine("  `2bring it back: a mix-up with the labels, they say.  Anyone who has");
            WriteCodesLine("  `2grown a second nose is asked to come in at once.");
            break;
    }
    // No more prompt here: ReadBook writes its closing lines straight after and pauses there.
    kit::door_write_line();
}

// Shows the book of the caller's class, then teaches one use of that class's skill. A class
// outside 1 to 3 shows no book text but still gets the learning line and the counter step below.
void ReadClassBook(GrumboldState& state) {
    int player_class = state.player.player_class();
    switch (player_class) {
        case 1:
            WriteCodesLine("  `%\"The Art Of Swordfighting\"");
            WriteCodesLine("  `2Rule one: hold the pointy end AWAY from yourself.");
            WriteCodesLine("  `2Rule two: when rule one fails, see the healers.");
            break;
        case 2:
            WriteCodesLine("  `%\"The Art Of Being Mystical\"");
            WriteCodesLine("  `2Stare into the distance and say \"Hmmm\" a lot.  People will think");
            WriteCodesLine("  `2you know something they do not.");
            break;
        case 3:
            WriteCodesLine("  `%\"The Art Of Thievery\"");
            WriteCodesLine("  `2Lesson one: never rob a man bigger than yourself.");
            WriteCodesLine("  `2Lesson two: when you must, run faster than he does.");
            break;
        default: break;
    }
    kit::door_write_line();
    WriteCodesLine("  `%YOU LEARN SOMETHING FROM THE DRIVEL.");
    // The counter is read and written for the same class value that chose the book.
    uint8_t uses = state.player.skill_uses(player_class);
    // Raises the counter by one, but never above kSkillLimit: 39 becomes 40, and 40 stays 40. The
    // cast is needed because uses + 1 is an int.
    if (uses < kSkillLimit) state.player.set_skill_uses(player_class, static_cast<uint8_t>(uses + 1));
    kit::door_write_line();
}

}  // namespace

// Grumbold's plea, the title, the agreement and a more prompt come first; the book's text is shown
// after that prompt, on a cleared screen.
void ReadBook(GrumboldState& state) {
    // The pick is made once and passed on, so ShowBookTitle and the reading below always agree on
    // the book.
    int book = plat::random(3) + 1;
    WriteCodesLine("  `0\"You... you would read to me?\" `2Grumbold sniffs.  `0\"Really?\"");
    kit::door_write_line();
    ShowBookTitle(book, state.player.player_class());
    kit::door_write_line();
    WriteCodesLine("  `2You are non-plussed, but agree to read it.");
    kit::door_write_line();
    // The pause lets the caller read the title before the next line's code clears the screen.
    ShowMore();

    // The "`c" code at the start of this line clears the screen for the story.
    WriteCodesLine("`c  `%Story time with Grumbold");
    WriteCodesLine("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    // Any pick other than 1 or 2 reads the class book.
    if (book == kHistory)
        ReadHistory();
    else if (book == kClippings)
        ReadClipping();
    else
        ReadClassBook(state);
    // The same closing runs whichever book was read.
    WriteCodesLine("  `2You put down the book.  `0\"Please, " + state.player.name() + "`0!  Read more!\"");
    WriteCodesLine("  `2Grumbold whines.");
    ShowMore();
    WriteCodesLine("  `2You smile.  `%\"Nah, I gotta go.  See you later.\"");
    ShowMore();
}

}  // namespace grumbold
