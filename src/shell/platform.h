// The platform: the library's start, the screen and its window, and the
// off-screen frame that every screen draws into.
#pragma once

#include <allegro.h>

// The off-screen frame, as large as the screen; made at start-up, never
// freed. A screen draws into it, and the loop copies it to the screen.
extern BITMAP* buffer;

// Starts the library, sets the screen mode (a window when windowed, each
// pixel of the 800 x 600 frame drawn as scale x scale) and hooks the
// window's callbacks. On failure the library's message is shown and the
// program ends with status -1.
void openscreen(bool windowed, int scale);

// The same, for a window of its own size (the level editor's).
void openwindow(int width, int height);

// The library started without a display, timer or keyboard, in 32-bit
// colour, with the palette and the off-screen buffer made as start-up makes
// them: for the tests and the tools that draw frames. False if the library
// or the buffer could not be had.
bool startheadless();

// Whether the window's close button was clicked.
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
void flushscreen();                          // sends the frame just copied to the X server at once
