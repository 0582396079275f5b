// What the screens draw on: a canvas of pixels that any platform gives (the
// desktop's off-screen frame, a web page's canvas, a test's recording), and
// the level's cells, text and pictures painted on it. A canvas has few
// primitives: filled rectangles, lines, one cell of a look, and text in a
// scalable font with its measures; all the rest is built here from them.
#pragma once

#include "rules/display.h"
#include "session/camera.h"
#include "session/palette.h"

#include <string>
#include <utility>
#include <vector>

// How the display grid is painted: in which colours, and whether each
// cell's symbol (session/symbols.h) is drawn over its colour.
struct DrawLook {
    const Palette* palette;
    bool symbols;
};
inline constexpr DrawLook gamelook{&gamepalette, false};        // the game's own picture
inline constexpr DrawLook symbolslook{&symbolspalette, true};   // colours apart for every eye, and shapes

// The frame (rules/display.h) at the game's own cell size of 10 pixels is
// 800 x 600.
constexpr int cellpixels = 10;
constexpr int screenwidth = framecolumns * cellpixels;
constexpr int screenheight = framerows * cellpixels;

struct TextStyle {
    int size;                                // the em in pixels: a capital letter is about 0.73 of it
    Rgb colour;
    bool bold = false;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Fills the rectangle of w x h pixels from (x, y) with the colour;
    // with an opacity below 255, blended over what is there in that
    // proportion (out of 255).
    virtual void fill(int x, int y, int w, int h, Rgb colour, int opacity = 255) = 0;
    // A line one pixel wide from (x0, y0) to (x1, y1), both ends included.
    virtual void line(int x0, int y0, int x1, int y1, Rgb colour) = 0;
    // One cell of the symbols look, size pixels a side with its top-left
    // corner at (x, y): the code's fill, then its symbol in its ink.
    virtual void symbolcell(int x, int y, int size, int code, const Palette& palette) = 0;

    // Text: the width of a line in the style (from the pen's start to the
    // far end of its last glyph), the distance from a line's top to the
    // next one's, and a line drawn with its top at (x, y). A line break or
    // a control character draws nothing.
    virtual int textwidth(const TextStyle& style, const std::string& text) const = 0;
    virtual int lineheight(const TextStyle& style) const = 0;
    virtual void text(int x, int y, const TextStyle& style, const std::string& text) = 0;
    // What ends a line shortened to fit: "…" (or "..." where the font has
    // no such character).
    virtual std::string ellipsis() const { return "\xe2\x80\xa6"; }
};

// ---- Shapes

// The outline of the rectangle from (left, top) to (right, bottom), both
// included, thickness pixels wide inwards.
void outline(Canvas& canvas, int left, int top, int right, int bottom, int thickness, Rgb colour);

// ---- Text

// The text as lines no wider than width: broken at spaces, each line as many
// words as fit, and at each line break in the text. A word wider than the
// whole width is cut into pieces that fit (one character at least). Spaces
// where a line is broken are dropped; an empty text has no lines.
std::vector<std::string> wraptext(const Canvas& canvas, const TextStyle& style, const std::string& text, int width);

// The text as it is if it fits in width; else as many of its first words as
// fit with an ellipsis after them. Only when not even the first word fits
// with the ellipsis is it cut inside a word, after as many characters as
// fit. Nothing at all when not even the ellipsis fits.
std::string fittext(const Canvas& canvas, const TextStyle& style, const std::string& text, int width);

// ---- The level's cells

// Paints the cells x0 to x0 + columns - 1 across and y0 to y0 + rows - 1
// down of a grid like the display grid (one that markportaseen() marked,
// say, which may hold PortASeen) with their top-left corner at (left, top),
// in the look; cells whose code is 0 or less, and cells off the grid's
// 120 x 120, are left as they are.
void drawcells(Canvas& canvas, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
               const DrawLook& look, const int (*grid)[displaysize] = display);

// The same in the look's colours divided by three, for what cannot be
// played yet.
void drawdimcells(Canvas& canvas, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
                  const DrawLook& look);

// Paints all of the canvas as the camera shows the grid: the look's
// background, then every cell in view.
void drawcamera(Canvas& canvas, const Camera& camera, const DrawLook& look, const int (*grid)[displaysize] = display);

// Paints level n of the set in play as its first frame shows it (its tiles,
// the player on the Start, the boulder on its spawner), each cell a square
// of cellsize pixels with its top-left corner at (left, top), dimmed when
// asked. The game state and the display grid are left as they were.
void drawlevel(Canvas& canvas, int n, int left, int top, int cellsize, const DrawLook& look, bool dim = false);

// Paints the game's frame: the 80 x 60 cells about the level with their
// top-left corner at (left, top), each cell a square of cellsize pixels,
// on the look's background; in the game's own look exactly as the game
// paints it.
void drawframe(Canvas& canvas, int left, int top, int cellsize, const DrawLook& look);

// A trail over a picture of the display grid drawn with its top-left corner
// at (left, top), display cell (x0, y0) first: each of the level cells
// given, but the one the player stands on, marked in the middle by a square
// of half the cell's side in the look's colour of the player, at
// trailopacity (the way a hint shows): plain on black and on every colour of
// either look, and never mistaken for the player, who fills a whole cell.
constexpr int trailopacity = 170;
void drawtrail(Canvas& canvas, int left, int top, int cellsize, int x0, int y0,
               const std::vector<std::pair<int, int>>& cells, const DrawLook& look);
