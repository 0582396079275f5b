/*
 * Fits a level on the screen and finds which part of the display grid fills the rest. The box
 * around the cells that are not Void gets a margin, which shrinks while the cells come out too
 * small; the box is then centred between the text bands. From its place the code works back to the
 * display cell at the screen's corner.
 */
#include "session/camera.h"

#include "rules/display.h"

#include <algorithm>

namespace {

// Division rounding down, for pixels left of or above the screen.
int floordiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

} // namespace

Camera placecamera(const int (&cells)[levelsize][levelsize], int width, int height, int textabove, int textbelow)
{
    int firstx = levelsize, lastx = -1, firsty = levelsize, lasty = -1;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            if (cells[y][x] != Void) {
                firstx = std::min(firstx, x);
                lastx = std::max(lastx, x);
                firsty = std::min(firsty, y);
                lasty = std::max(lasty, y);
            }
    if (lastx < 0)
        firstx = firsty = 0, lastx = lasty = levelsize - 1;

    Camera c;
    const int spacewidth = std::max(0, width), spaceheight = std::max(0, height - textabove - textbelow);
    // The margin's cells, unless they would make the level's own too small
    // to play: then one cell, or none.
    int margin = cameramargin;
    for (;; --margin) {
        c.boxcolumns = lastx - firstx + 1 + 2 * margin;
        c.boxrows = lasty - firsty + 1 + 2 * margin;
        c.cell = std::max(1, std::min(spacewidth / c.boxcolumns, spaceheight / c.boxrows));
        if (c.cell >= smallestcell || margin == 0)
            break;
    }
    c.boxleft = floordiv(spacewidth - c.boxcolumns * c.cell, 2);
    c.boxtop = textabove + floordiv(spaceheight - c.boxrows * c.cell, 2);
    c.levelleft = c.boxleft + (margin - firstx) * c.cell;
    c.leveltop = c.boxtop + (margin - firsty) * c.cell;

    // Rounding down keeps the corner cell's left in 0 to -(cell - 1). With levelleft 130 and cell
    // 40, -130 / 40 gives -4, so left is 130 - 160 = -30; a width of 100 then needs (130 + 39) /
    // 40 = 4 columns.
    c.column = displayorigin + floordiv(-c.levelleft, c.cell);
    c.row = displayorigin + floordiv(-c.leveltop, c.cell);
    c.left = c.levelleft + (c.column - displayorigin) * c.cell;
    c.top = c.leveltop + (c.row - displayorigin) * c.cell;
    c.columns = std::max(0, floordiv(width - c.left + c.cell - 1, c.cell));
    c.rows = std::max(0, floordiv(height - c.top + c.cell - 1, c.cell));
    return c;
}
