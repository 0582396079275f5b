// Painting the display grid into a bitmap: anywhere, at any cell size.
#pragma once

#include "rules/display.h"
#include "session/camera.h"
#include "session/palette.h"

#include <allegro.h>

#include <utility>
#include <vector>

// The frame (rules/display.h) at the game's own cell size of 10 pixels is
// 800 x 600.
constexpr int cellpixels = 10;
constexpr int screenwidth = framecolumns * cellpixels;
constexpr int screenheight = framerows * cellpixels;

// The pixel value of each display code (and of PortASeen, drawn as the
// game draws every port seen), and of the background, in the game's own
// colours (gamepalette) packed in the colour depth in force when
// makepalette() ran; and each code's colour dimmed, for what cannot be
// played yet.
extern int colorkey[lookcodes];
extern int dimcolorkey[lookcodes];
extern int backgroundcolour;
void makepalette();

// How the display grid is painted: in which colours, and whether each
// cell's symbol (session/symbols.h) is drawn over its colour.
struct DrawLook {
    const Palette* palette;
    bool symbols;
};
inline constexpr DrawLook gamelook{&gamepalette, false};        // the game's own picture
inline constexpr DrawLook symbolslook{&symbolspalette, true};   // colours apart for every eye, and shapes

// Paints the frame with its top-left corner at (left, top) of target, each
// cell a square of cellsize pixels: the background, then every cell whose
// code is above 0.
void drawframe(BITMAP* target, int left, int top, int cellsize);

// A trail over a picture of the display grid drawn with its top-left corner
// at (left, top), cell (x0, y0) first: each of the level cells given, but
// the one the player stands on, washed faintly in the player's colour (the
// way a hint shows).
void drawtrail(BITMAP* target, int left, int top, int cellsize, int x0, int y0,
               const std::vector<std::pair<int, int>>& cells);

// Paints the display cells x0 to x0 + columns - 1 across and y0 to
// y0 + rows - 1 down with their top-left corner at (left, top), in the
// given colours, leaving cells whose code is 0 or less as they are.
void drawcells(BITMAP* target, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
               const int* colours = colorkey);

// The same in a look, from a grid like the display grid (one that
// markportaseen() marked, say), which may hold PortASeen. Cells off the
// grid's 120 x 120 are left as they are, like those whose code is 0 or
// less.
void drawcells(BITMAP* target, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
               const DrawLook& look, const int (*grid)[displaysize] = display);

// Paints all of target as the camera shows the grid: the look's background,
// then every cell in view.
void drawcamera(BITMAP* target, const Camera& camera, const DrawLook& look, const int (*grid)[displaysize] = display);

// Paints level n as its first frame shows it (its tiles, the player on the
// Start, the boulder on its spawner), each cell a square of cellsize pixels
// with its top-left corner at (left, top). The game state and the display
// grid are left as they were.
void drawlevel(BITMAP* target, int n, int left, int top, int cellsize, const int* colours = colorkey);
void drawlevel(BITMAP* target, int n, int left, int top, int cellsize, const DrawLook& look);

// The frame a screen last drew, so that a frame the same as the last is
// neither drawn nor copied again.
struct FrameMemory {
    int drawn[framecolumns][framerows];
    bool valid = false;                      // false until a frame is remembered

    bool changed() const;                    // the display grid's frame differs from the one remembered
    void remember();                         // the display grid's frame is the one drawn now
};
