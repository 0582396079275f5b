// The loop: a pass every 100 ms, run by the screen on top.
//
// The game is a stack of screens (playing a level is the first; the screen
// a screen opens runs above it until it ends). At the top of each pass the
// loop reads the input, hands every press to the screen on top before
// anything else, as the actions it asks for there, runs its pass, copies its
// frame to the screen if it drew one, and waits for the next pass's time.
// When another screen comes on top, the game's keys latched and the clicks
// not yet taken are forgotten.
#pragma once

#include "session/bindings.h"

#include <allegro.h>

#include <memory>
#include <string>

// A key or button pressed (or repeated while held), as a screen takes it:
// the actions it asks for in the screen's contexts (none, one or more), and
// the character it types; and which key or button it was, for the one
// screen that binds keys to actions (the settings).
struct Press {
    Actions actions;
    bool repeat;
    int character = 0;                       // 0: none
    int input = -1;                          // the input (session/bindings.h), -1 when unknown
    bool control = false;                    // a Ctrl key was held

    bool is(Action a) const { return actions & bit(a); }
};

class Screen {
public:
    virtual ~Screen() = default;

    // Where the screen is: the actions it takes (session/bindings.h).
    virtual unsigned contexts() const = 0;

    // A key or button was pressed (or repeated while held), with the actions
    // it asks for in the screen's contexts.
    virtual void press(const Press& press) = 0;

    // One pass.
    virtual void pass() = 0;

    // Draws into frame if what it shows changed since the last draw, or
    // whatever it shows if redraw is set (it has come back on top); returns
    // whether it drew.
    virtual bool draw(BITMAP* frame, bool redraw) = 0;

    // Whether the loop waits for each pass's time; a screen that runs as
    // fast as it can says no.
    virtual bool paced() const { return true; }

    // The window's close button was clicked: whether the screen may end now.
    // One that says no (with something unsaved, say) asks the player, on top.
    virtual bool closing() { return true; }

    // The screen is about to end, because it asked to or the game ends.
    virtual void leave() {}
};

// Puts a screen on top; it runs from the next pass.
void pushscreen(std::unique_ptr<Screen> screen);

// The screen on top ends at the end of this pass, and the one below it goes
// on; the game ends with the last.
void endscreen();

// Every screen ends at the end of this pass, and so does the game.
void endgame();

// The game's exit status: 0 unless a screen sets another.
void setexitstatus(int status);

// Runs the screens from first until none is left (or the window's close
// button is clicked, or Esc held three seconds (leaveheld()), and every
// screen lets it close the game), and returns the exit status.
int runscreens(std::unique_ptr<Screen> first);

// Hands every press queued to the screen, as the loop does at the top of a
// pass; false as soon as one ends it or opens another (the rest wait).
bool deliverpresses(Screen& screen);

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