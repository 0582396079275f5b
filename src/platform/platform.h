// The platform: the library's start, the screen and its window, and the
// off-screen frame that every screen draws into.
#pragma once

#include "session/settings.h"

#include <allegro.h>

#include <string>

// The off-screen frame, as large as the screen; made at start-up, never
// freed. A screen draws into it, and the loop copies it to the screen. The
// size of a cell of the game's frame on the screen is the front end's
// (frontoptions().framecell, screens/front.h): 10 for the game's own
// 800 x 600.
extern BITMAP* buffer;

// The screen the command line's options would ask for a picture size.
struct ScreenChoice {
    bool windowed;
    int scale;
    bool scalegiven, scalefit;
};
ScreenChoice screenchoice(PictureSize size);

// What a screen mode is asked for: its size and the frame's cell size.
// A window larger than the desktop is shrunk to one that fits: then shrunk
// is set, with the size that was asked for.
struct ScreenSize {
    int width, height, cell;
    bool shrunk = false;
    int askedwidth = 0, askedheight = 0;
};

// The screen for the command line's choice, on a desktop of the given size
// (0 x 0 when unknown):
// - without --scale, 800 x 600 with 10-pixel cells, in a window or not;
// - a window with --scale N: 800N x 600N; with --scale fit: as large as
//   fits nine tenths of the desktop, in whole cells;
// - full screen with --scale: the desktop's own size, the cells 10N pixels
//   (or as large as fit, if smaller) or, with fit, as large as fit.
// A window never comes out larger than a desktop of known size: one that
// would is as large as fits, as with --scale fit.
ScreenSize screensize(bool windowed, int scale, bool scalegiven, bool scalefit, int desktopwidth, int desktopheight);

// The level editor's window: 1024 x 768 pixels, N times as large with
// --scale N, as large as fits nine tenths of the desktop (in the same
// proportions) with --scale fit; never larger than a desktop of known size,
// as above.
constexpr int editorbasewidth = 1024, editorbaseheight = 768;
ScreenSize editorscreensize(int scale, bool scalefit, int desktopwidth, int desktopheight);

// The one line that says a window was shrunk to fit the desktop.
std::string shrunkline(const ScreenSize& size, int desktopwidth, int desktopheight);

// When the graphics cannot start, the one line that says why. Without the
// library: no display, as DISPLAY is unset, or names a display where no X
// server answers (the library itself says nothing then). Without the mode:
// the size asked for is not to be had (full screen: try --windowed), with
// the library's own reason.
std::string displayproblem();
std::string modeproblem(bool windowed, int width, int height, const char* why);

// Starts the library, sets the screen mode screensize() gives and hooks the
// window's callbacks. On failure the library's message is shown and the
// program ends with status -1.
void openscreen(bool windowed, int scale, bool scalegiven, bool scalefit);

// The same, for the level editor's window (editorscreensize()), the frame's
// cells as large as fit in it.
void openeditorwindow(int scale, bool scalefit);

// Sets another screen mode while the game runs, as openscreen() would have
// set it, and makes the off-screen frame again at its size. When the mode
// cannot be had, the one in force is set again and false comes back, with
// why in error.
bool changescreen(bool windowed, int scale, bool scalegiven, bool scalefit, std::string& error);

// The library started without a display, timer or keyboard, in 32-bit
// colour, with the palette and the off-screen buffer made as start-up makes
// them, and the desktop made the screens' platform (usedesktop()): for the
// tests and the tools that draw frames. False if the library or the buffer
// could not be had.
bool startheadless();

// The window's close button, where there is one, ends the game as Esc does:
// the library calls closebutton() when it is clicked, and closerequested()
// tells whether it was since the last call.
void closebutton();
bool closerequested();

// Whether the library handed the screen back after a switch away, which may
// have lost what was on it, since the last call.
bool screenreturned();

// Copies the frame to the screen, and sends it to the X server at once.
void showframe();

// Behind the library's back (quiet.cpp): a quiet idle and a fast start.
int startlibrary();                          // allegro_init, its background thread given timer slack,
                                             // and no X Compose file to parse
void quietx();                               // X input read without a round trip to the server when nothing came
void pollinput();                            // reads the input that reached the X server, now
void syncx();                                // waits until the X server has done all the game asked of it
bool testclockrunning();                     // the loop runs on a test's clock (loop.h)
void flushscreen();                          // sends the frame just copied to the X server at once
