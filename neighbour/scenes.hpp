// The story: the entrance and every scene behind it. Each scene returns
// when its story is over; the program then ends and the exit routine
// writes the caller's record.
#pragma once

#include "neighbour/grumbold_state.hpp"

namespace grumbold {

// Start-up after the session: the title, TIME.DAT, the once-a-day rule,
// the caller's record, the weary lines or the entrance menu and its scene.
void Visit(GrumboldState& state);

// Knocking: Grumbold opens the door (the sugar, the beard, the chat).
void DoorScene(GrumboldState& state);
// Chatting with him: his books or his game.
void ChatScene(GrumboldState& state);
// Story time: the caller reads him one of three books.
void ReadBook(GrumboldState& state);
// Walking in uninvited.
void WalkInScene(GrumboldState& state);

}  // namespace grumbold
