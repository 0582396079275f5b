// Painting the symbols look's shapes (session/symbols.h) with the library.
#pragma once

#include "session/palette.h"

#include <allegro.h>

// Paints one cell of cellsize pixels a side with its top-left corner at
// (left, top): the code's fill from the palette, then the code's symbol in
// its ink, smoothed. Each cell is painted once for each code, size, colours
// and colour depth, then kept and copied.
void drawsymbolcell(BITMAP* target, int left, int top, int cellsize, int code, const Palette& palette);
