// What the front end's screens share: the player's settings in force, the
// look the level is drawn in, text sized to the screen, the level seen
// through the camera between a band of text above it and one below, and the
// card of keys and colours.
#pragma once

#include "rules/display.h"
#include "screens/canvas.h"
#include "session/camera.h"
#include "session/settings.h"

#include <string>
#include <vector>

// ---- How the game was started

struct FrontOptions {
    bool menu = false;                       // on the level select: the front end runs
    bool symbols = false;                    // the symbols look, whatever the settings say
    int framecell = cellpixels;              // the game's own frame: the size of its cells on the screen
    bool quits = true;                       // back (Esc) on the level select ends the game (not in a
                                             // browser, whose page stays)
    std::string levelsfile;                  // the document the set in play was read from ("" for the
                                             // built-in levels and a shared set)
};
FrontOptions& frontoptions();

// ---- The settings

// The player's settings in force: read at the start, changed by the
// settings screen.
GameSettings& gamesettings();
// Keeps what changed in them since they were before, merged with what is
// kept now (screens/store.h); false with why in error.
bool keepsettings(const GameSettings& before, std::string& error);

// Whether the front end runs (the game started on the level select): the
// player's settings apply there.
bool frontend();

// The look the level is drawn in: the symbols look with --symbols, or in
// the front end with the symbols setting on; else the game's own.
const DrawLook& lookinforce();

// ---- Text

// The size of the front end's text on a screen of this size: its em in
// pixels, about a fortieth of the height (15 on 800 x 600, 27 on 1920 x
// 1080), never below 12.
int textsize(int width, int height);
TextStyle textstyle(const Canvas& canvas, Rgb colour, bool bold = false);

// Text of items set apart by three spaces ("P pause   M sound") as lines no
// wider than width: as many whole items on a line as fit; an item wider
// than a line on its own is wrapped at its spaces.
std::vector<std::string> wrapitems(const Canvas& canvas, const TextStyle& style, const std::string& text, int width);

// The colours of the front end's words.
struct Ink {
    Rgb text, dim, cue, good, problem;
};
Ink ink();
constexpr Rgb black{0, 0, 0};

// ---- The level through the camera

// A screen of the front end that shows the level: the camera, and the
// bands of text above and below it, each as high as its lines.
struct View {
    Camera camera;
    int above, below;                        // the bands' heights in pixels
    int linesbelow;                          // lines of text the band below holds
};

// The view of level cells on the canvas with one line above the level and
// enough lines below it for the widest line given (at most two).
View placeview(const Canvas& canvas, const int (&cells)[levelsize][levelsize], const std::string& widestbelow);

// Paints the view: the display grid through the camera in the look in force
// (port A seen through the ports in port A's colour with the symbols), the
// bands darkened behind their text, the line above and the lines below (a
// line too long for the screen is wrapped at spaces, and what still does
// not fit ends in "...").
void drawview(Canvas& canvas, const View& view, const std::string& above, const std::string& below, Rgb belowcolour);

// The display grid as a screen last drew it, so that a frame the same as
// the last is neither drawn nor copied again.
class GridMemory {
public:
    bool changed() const;                    // the display grid differs from the one remembered
    void remember();                         // the display grid is the one drawn now

private:
    std::vector<int> drawn;
};

// The frame a screen last drew, so that a frame the same as the last is
// neither drawn nor copied again: only the frame's part of the grid.
struct FrameMemory {
    int drawn[framecolumns][framerows];
    bool valid = false;                      // false until a frame is remembered

    bool changed() const;                    // the display grid's frame differs from the one remembered
    void remember();                         // the display grid's frame is the one drawn now
};

// ---- The card

// Paints the card of keys and colours in the middle of the canvas, over
// what is there: the keys that matter, from the bindings in force, a cell of
// each thing the level shows, in the look in force, with what it is, and
// under them the flight through the ports, moving, with a few words; back
// names where Esc goes.
void drawcard(Canvas& canvas, const std::string& back);
// The card's flight one pass on: a screen that shows the card runs it every
// pass, and draws the card again.
void cardpass();

// ---- The game's own frame

// The game's frame sits in the middle of the canvas at the frame's cell
// size: its left and top edges.
int frameleft(const Canvas& canvas);
int frametop(const Canvas& canvas);

// Paints the game's frame (80 x 60 cells about the level) there in the look
// in force: in the game's own look, exactly as the game paints it.
void drawframeinlook(Canvas& canvas);
