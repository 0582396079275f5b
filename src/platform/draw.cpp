// Painting the display grid: each cell a square of one colour, on the dark
// grey background.
#include "platform/draw.h"

#include "rules/pass.h"
#include "rules/savedgame.h"


int colorkey[displaycodes];
int dimcolorkey[displaycodes];
int backgroundcolour;

void makepalette()
{
    struct Rgb { int r, g, b; };
    static constexpr Rgb colours[displaycodes] = {
        {0, 0, 0},          // Empty: never drawn, the background shows
        {255, 255, 255},    // Wall
        {0, 0, 0},          // Open
        {0, 255, 0},        // Player
        {255, 0, 0},        // PortA
        {0, 0, 255},        // PortB
        {255, 200, 200},    // BeamA
        {200, 200, 255},    // BeamB
        {255, 255, 0},      // Exit
        {128, 128, 128},    // Grate
        {0, 0, 255},        // PortSeen
        {255, 0, 255},      // Hazard
        {192, 192, 192},    // WallSeen
        {93, 40, 11},       // Boulder
        {128, 128, 0},      // Start
        {0, 0, 0},          // SpawnerLeft
        {0, 0, 0},          // SpawnerRight
    };
    for (int code = 0; code < displaycodes; ++code) {
        const Rgb& c = colours[code];
        colorkey[code] = makecol(c.r, c.g, c.b);
        dimcolorkey[code] = makecol(c.r / 3, c.g / 3, c.b / 3);
    }
    backgroundcolour = makecol(50, 50, 50);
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

void drawframe(BITMAP* target, int left, int top, int cellsize)
{
    rectfill(target, left, top, left + framecolumns * cellsize - 1, top + framerows * cellsize - 1,
             backgroundcolour);
    drawcells(target, left, top, cellsize, framefirstcolumn, framefirstrow, framecolumns, framerows);
}

void drawlevel(BITMAP* target, int n, int left, int top, int cellsize, const int* colours)
{
    const KeepGame kept;
    curlevel = n;
    initlevel();
    tick<StageDisplay>();
    drawcells(target, left, top, cellsize, displayorigin, displayorigin, levelsize, levelsize, colours);
}

void drawtext(BITMAP* target, int left, int top, int scale, int colour, const char* text)
{
    if (scale <= 1) {
        textout_ex(target, font, text, left, top, colour, -1);
        return;
    }
    const int w = text_length(font, text), h = text_height(font);
    if (w <= 0)
        return;
    BITMAP* small = create_bitmap(w, h);
    if (!small)
        return;
    clear_to_color(small, bitmap_mask_color(small));
    textout_ex(small, font, text, 0, 0, colour, -1);
    masked_stretch_blit(small, target, 0, 0, w, h, left, top, w * scale, h * scale);
    destroy_bitmap(small);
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
