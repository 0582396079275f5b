// Which port the view through the ports shows where. The game draws every
// port seen through the ports as PortSeen, port A as well as port B; the
// symbols look tells them apart.
#pragma once

#include "rules/display.h"

// Marks, in a copy of the display grid the last tick made from the game state
// as it is now, each PortSeen cell that shows port A (seen through the ports,
// once or more) as PortASeen (session/palette.h). Every other cell is left as
// it is. The game state and the display grid are left as they were.
//
// The view is made again with port A's cell composed as PortASeen rather
// than PortSeen. The view's fill asks only whether a cell is Empty, and turns
// a Wall into WallSeen, so the same cells fill from the same sources, and
// those that copy port A's cell carry the new code.
void markportaseen(int grid[displaysize][displaysize]);
