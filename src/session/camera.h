// What a screen shows of the display grid: the level as large as fits, and
// the view through the ports all around it.
#pragma once

#include "rules/game.h"

// Display cells shown around the level's own cells (those not Void) on every
// side. Two rather than one: a port in the level's outermost wall then shows
// beyond that wall both its partner's exit cell, where whatever enters comes
// out, and the cell after it, which a flight out of the port crosses next;
// and a level whose wall is its outermost row still has a band of the view
// along each side of the screen that is not the wall's neighbour.
constexpr int cameramargin = 2;

// The smallest cell, in pixels, that the margin may make, about as small as
// a level plays well on a phone: on a screen too small for the level's cells
// to be as large with it (a phone held upright), the margin narrows to one
// cell, then none.
constexpr int smallestcell = 20;

struct Camera {
    int cell;                                // pixels a side of every display cell, 1 or more
    int column, row;                         // the display cell at the screen's top-left corner
    int left, top;                           // the pixel where that cell's top-left corner lands (0 or less,
                                             // more than -cell)
    int columns, rows;                       // display cells across and down from it that cover the screen
    int levelleft, leveltop;                 // the pixel of level cell (0, 0)'s top-left corner
    int boxleft, boxtop;                     // the pixel of the shown box's top-left corner: the level's cells
    int boxcolumns, boxrows;                 // and the margin, in cells
};

// The camera for a level's cells, indexed [y][x] as the level table holds
// them, on a screen of width x height pixels that keeps textabove pixels
// at its top and textbelow at its bottom for lines of text. The box of the
// level's cells that are not Void (the whole level if all are), with
// cameramargin cells around it (fewer on a small screen, as above), is
// drawn in square cells as large as fit between the lines of text, in whole
// pixels, and in the middle of that space. The rest of the screen, the bands of text included, shows more of
// the display grid around it; display cells off the grid's 120 x 120 are
// the background's.
Camera placecamera(const int (&cells)[levelsize][levelsize], int width, int height, int textabove, int textbelow);
