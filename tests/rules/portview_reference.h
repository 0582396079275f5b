// The port view done the plain way: whole sweeps over the grid, pass 1 then
// pass 2, x outer and y inner, until a sweep fills nothing. The tests and the
// benchmark hold the fast portview() against it.
#pragma once

#include "rules/display.h"

#include <vector>

using displaygrid = int[displaysize][displaysize];

// Fills `grid` through the open ports pax/pay/padir and pbx/pby/pbdir, as the
// port view fills `display`. Returns the number of sweeps run, the last one
// being the sweep that filled nothing.
int referenceportview(displaygrid& grid);

// A port on a Wall cell, opened by a beam moving in `dir`.
struct Placement {
    int x, y, dir;
};

// The port placements a beam can make on a level: a Wall cell, with a
// direction whose cell behind (where the beam came from) lies in the level
// and is not a Wall.
std::vector<Placement> beamplacements(int lvl);
