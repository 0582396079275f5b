// The display grid: what a frame shows, one code per cell, made afresh by
// every tick from the game state. It knows nothing of pixels; draw.h paints
// it.
#pragma once

#include "rules/game.h"

// Display codes: the tile codes, plus the objects and the port view.
enum {
    Empty = 0, Player = 3, PortA = 4, PortB = 5, BeamA = 6, BeamB = 7,
    PortSeen = 10, WallSeen = 12, Boulder = 13
};
constexpr int displaycodes = 17;             // codes 0 to 16

constexpr int displaysize = 120;             // the display grid is 6 levels across
constexpr int displayorigin = 50;            // level cell (x, y) is display cell (x + 50, y + 50)

// The frame: the part of the display grid a screen shows, 80 cells across
// and 60 down from display cell (20, 30), the level in the middle.
constexpr int framefirstcolumn = 20, framefirstrow = 30;
constexpr int framecolumns = 80, framerows = 60;

// Indexed [x][y]. Made by the display phases of a tick.
extern int display[displaysize][displaysize];

constexpr int beamcolour[2] = {BeamA, BeamB};
extern const int reflects[4][4][4];          // the port view's turns, [first direction][second direction]

// The display phases of a tick (the order of a tick is in pass.h).
void displayreset();
void compose();
void portview();                             // only while both ports are open
void portmarks();
