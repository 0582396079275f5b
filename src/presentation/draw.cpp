// The display grid and the frame. Each tick the grid is emptied, the level
// and its objects are written into it (last write wins), the port view may
// fill the space around the level, and the visible window of 80 x 60 cells
// is painted into the off-screen buffer as 10 x 10 pixel squares.
#include "game.h"

namespace {

// The part of the display grid that fills the screen.
constexpr int windowleft = 20, windowright = 99;
constexpr int windowtop = 30, windowbottom = 89;
constexpr int cellpixels = 10;
static_assert((windowright - windowleft + 1) * cellpixels == screenwidth, "window fills the width");
static_assert((windowbottom - windowtop + 1) * cellpixels == screenheight, "window fills the height");

void put(int x, int y, int code) { display[x + displayorigin][y + displayorigin] = code; }

} // namespace

void makepalette()
{
    struct Rgb { int r, g, b; };
    static constexpr Rgb colours[17] = {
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
    for (int code = 0; code < 17; ++code)
        colorkey[code] = makecol(colours[code].r, colours[code].g, colours[code].b);
}

void displayreset()
{
    for (int x = 0; x < displaysize; ++x)
        for (int y = 0; y < displaysize; ++y)
            display[x][y] = Empty;
}

void compose()
{
    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y) {
            const int tile = level[curlevel][y][x];
            if (tile > 0)
                put(x, y, tile == Start && curlevel < 1 ? Open : tile);
        }
    if (boulder)
        put(bx, by, Boulder);
    if (shooting)
        put(sx, sy, beamcolour[scol]);
    put(px, py, Player);
    if (paon && pbon) {
        put(pax, pay, PortSeen);
        put(pbx, pby, PortSeen);
    }
}

void portmarks()
{
    if (paon)
        put(pax, pay, PortA);
    if (pbon)
        put(pbx, pby, PortB);
}

void drawframe()
{
    clear_to_color(buffer, makecol(50, 50, 50));
    for (int x = windowleft; x <= windowright; ++x)
        for (int y = windowtop; y <= windowbottom; ++y) {
            const int code = display[x][y];
            if (code > 0) {
                const int left = cellpixels * (x - windowleft), top = cellpixels * (y - windowtop);
                rectfill(buffer, left, top, left + cellpixels - 1, top + cellpixels - 1, colorkey[code]);
            }
            drawn[x][y] = code;
        }
    drawnvalid = true;
}

// Only the visible window counts: the frame is drawn from nothing else.
bool framechanged()
{
    if (!drawnvalid)
        return true;
    for (int x = windowleft; x <= windowright; ++x)
        for (int y = windowtop; y <= windowbottom; ++y)
            if (display[x][y] != drawn[x][y])
                return true;
    return false;
}
