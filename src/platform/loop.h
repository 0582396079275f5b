// The loop on the library: a pass of the screens (screens/screen.h) every
// 100 ms on the monotonic clock, the input read at the top of each, and the
// frame copied to the screen when a pass drew one.
#pragma once

#include "platform/draw.h"
#include "screens/screen.h"

#include <memory>
#include <string>

// The canvas the screens draw on: the off-screen frame, whatever its size.
BitmapCanvas& framecanvas();

// Runs the screens from first until none is left (or the window's close
// button is clicked, or Esc held three seconds (leaveheld()), and every
// screen lets it close the game), and returns the exit status.
int runscreens(std::unique_ptr<Screen> first);

// Pacing: a pass every passperiod ns on the monotonic clock, through a clock
// and an absolute sleep that tests may replace.
constexpr long long passperiod = 100'000'000;
extern long long (*pacingclock)();           // now, in ns
extern void (*pacingsleep)(long long deadline); // sleeps until pacingclock() reaches deadline
extern long long passdeadline;               // when the next pass is due
void startpacing();                          // the first deadline: one period from now
void waitforpass();                          // sleeps until the deadline; after an overrun, none, and the next deadline is the next one ahead

// A clock a test drives, for the on-screen tests (PORTS_TESTCLOCK=DIR, read
// at start-up): DIR/steps is a FIFO the test holds open for writing, and
// DIR/passes a file. The first pass runs at once; every later one waits for
// a byte from DIR/steps, and when the loop is about to wait, the pass just
// run (its frame on the X server) is counted in DIR/passes, one line
// "N" a pass. The game's time is its passes, so a test steps it pass by
// pass however busy the machine is. When every writer of DIR/steps is gone
// (the test has ended), the game ends with status 1. False, with why in
// error, when DIR does not hold the two; nothing changes then.
bool usetestclock(const std::string& directory, std::string& error);
// The real clock again (for the tests of the test clock).
void stoptestclock();