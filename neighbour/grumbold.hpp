// grumbold, the neighbour's house: a once-a-day visit to the neighbour
// Grumbold, told as branching scenes with lettered choices, three of which
// lead into real-time ANSI games.
//
// Command line: with no parameter at all the program only tells the
// operator on the local console that it runs from inside the game. Any
// parameter is left to the kit (the host's entry passes "-Dinfo.*"), and a
// visit runs for the caller of the kit's session. The program's files are
// in its own directory: GRUMBOLD.DAT, and the host's TIME.DAT and
// PLAYER.DAT.
#pragma once

namespace grumbold {

// The program; returns its exit code (every other end halts).
int grumbold_main(int argc, char** argv);

}  // namespace grumbold
