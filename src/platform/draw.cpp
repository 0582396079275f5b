// Painting the display grid: each cell a square of one colour, or of its
// colour and its symbol, on the background.
#include "platform/draw.h"

#include "platform/symbolsdraw.h"
#include "rules/pass.h"
#include "rules/savedgame.h"

#include <algorithm>

int colorkey[lookcodes];
int dimcolorkey[lookcodes];
int backgroundcolour;

void makepalette()
{
    for (int code = 0; code < lookcodes; ++code) {
        const Rgb& c = gamepalette.fill[code];
        colorkey[code] = makecol(c.r, c.g, c.b);
        dimcolorkey[code] = makecol(c.r / 3, c.g / 3, c.b / 3);
    }
    const Rgb& b = gamepalette.background;
    backgroundcolour = makecol(b.r, b.g, b.b);
}

void drawcells(BITMAP* target, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
               const int* colours)
{
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) {
            const int code = display[x0 + x][y0 + y];
            if (code > 0) {
                const int l = left + cellsize * x, t = top + cellsize * y;
                rectfill(target, l, t, l + cellsize - 1, t + cellsize - 1, colours[code]);
            }
        }
}

void drawcells(BITMAP* target, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
               const DrawLook& look, const int (*grid)[displaysize])
{
    const int depth = bitmap_color_depth(target);
    int colours[lookcodes];
    for (int code = 0; code < lookcodes; ++code) {
        const Rgb& c = look.palette->fill[code];
        colours[code] = makecol_depth(depth, c.r, c.g, c.b);
    }
    for (int x = std::max(0, -x0); x < columns && x0 + x < displaysize; ++x)
        for (int y = std::max(0, -y0); y < rows && y0 + y < displaysize; ++y) {
            const int code = grid[x0 + x][y0 + y];
            if (code <= 0 || code >= lookcodes)
                continue;
            const int l = left + cellsize * x, t = top + cellsize * y;
            if (look.symbols)
                drawsymbolcell(target, l, t, cellsize, code, *look.palette);
            else
                rectfill(target, l, t, l + cellsize - 1, t + cellsize - 1, colours[code]);
        }
}

void drawcamera(BITMAP* target, const Camera& camera, const DrawLook& look, const int (*grid)[displaysize])
{
    const Rgb& b = look.palette->background;
    rectfill(target, 0, 0, target->w - 1, target->h - 1, makecol_depth(bitmap_color_depth(target), b.r, b.g, b.b));
    drawcells(target, camera.left, camera.top, camera.cell, camera.column, camera.row, camera.columns, camera.rows,
              look, grid);
}

void drawtrail(BITMAP* target, int left, int top, int cellsize, int x0, int y0,
               const std::vector<std::pair<int, int>>& cells)
{
    const int depth = bitmap_color_depth(target);
    const Rgb& p = gamepalette.fill[Player];
    bool washed[displaysize][displaysize] = {};
    set_trans_blender(0, 0, 0, 80);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    for (const auto& [x, y] : cells) {
        const int dx = x + displayorigin, dy = y + displayorigin;
        if ((x == px && y == py) || dx < 0 || dy < 0 || dx >= displaysize || dy >= displaysize || washed[dx][dy])
            continue;
        washed[dx][dy] = true;
        const int l = left + cellsize * (dx - x0), t = top + cellsize * (dy - y0);
        const int inset = cellsize / 5;
        rectfill(target, l + inset, t + inset, l + cellsize - 1 - inset, t + cellsize - 1 - inset,
                 makecol_depth(depth, p.r, p.g, p.b));
    }
    solid_mode();
}

void drawframe(BITMAP* target, int left, int top, int cellsize)
{
    rectfill(target, left, top, left + framecolumns * cellsize - 1, top + framerows * cellsize - 1,
             backgroundcolour);
    drawcells(target, left, top, cellsize, framefirstcolumn, framefirstrow, framecolumns, framerows);
}

namespace {

// Level n's first frame in the display grid while paint runs; then the game
// and the grid as they were.
template <class Paint>
void paintlevel(int n, Paint paint)
{
    const KeepGame kept;
    curlevel = n;
    initlevel();
    tick<StageDisplay>();
    paint();
}

} // namespace

void drawlevel(BITMAP* target, int n, int left, int top, int cellsize, const int* colours)
{
    paintlevel(n, [&] {
        drawcells(target, left, top, cellsize, displayorigin, displayorigin, levelsize, levelsize, colours);
    });
}

void drawlevel(BITMAP* target, int n, int left, int top, int cellsize, const DrawLook& look)
{
    paintlevel(n, [&] {
        drawcells(target, left, top, cellsize, displayorigin, displayorigin, levelsize, levelsize, look);
    });
}

// Only the frame's part of the grid counts: the frame is drawn from nothing
// else.
bool FrameMemory::changed() const
{
    if (!valid)
        return true;
    for (int x = 0; x < framecolumns; ++x)
        for (int y = 0; y < framerows; ++y)
            if (display[framefirstcolumn + x][framefirstrow + y] != drawn[x][y])
                return true;
    return false;
}

void FrameMemory::remember()
{
    for (int x = 0; x < framecolumns; ++x)
        for (int y = 0; y < framerows; ++y)
            drawn[x][y] = display[framefirstcolumn + x][framefirstrow + y];
    valid = true;
}
