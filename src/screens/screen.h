// The screens and the loop that runs them, on any platform.
//
// The game is a stack of screens (playing a level is the first; the screen a
// screen opens runs above it until it ends). The platform runs a pass every
// 100 ms: at the top of each, the presses queued since the last (screens/
// input.h) go to the screen on top before anything else, as the actions
// they ask for there; then it runs its pass, and draws its frame on the
// platform's canvas if it changed. When another screen comes on top, the
// game's keys latched and the clicks not yet taken are forgotten.
#pragma once

#include "screens/canvas.h"
#include "session/bindings.h"

#include <memory>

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

    // Draws on the canvas if what it shows changed since the last draw, or
    // whatever it shows if redraw is set (it has come back on top, or the
    // canvas is new); returns whether it drew.
    virtual bool draw(Canvas& canvas, bool redraw) = 0;

    // Whether the loop waits for each pass's time; a screen that runs as
    // fast as it can says no.
    virtual bool paced() const { return true; }

    // Whether passes with no input would change nothing it shows (a menu, a
    // pause): a platform may then sleep until the next input.
    virtual bool still() const { return false; }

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
int exitstatus();

// The screen on top, or none.
Screen* topscreen();

// Hands every press queued to the screen, as the loop does at the top of a
// pass; false as soon as one ends it or opens another (the rest wait).
bool deliverpresses(Screen& screen);

// The loop, as a platform runs it: the first screen, then a pass at a time.
// A pass asked to close (the window's close button) asks every screen, from
// the top down: the first that says no comes on top, the screens above it
// ending; if none says no, the game ends.
void startscreens(std::unique_ptr<Screen> first);
struct PassDone {
    bool over;                               // no screen is left: the game has ended
    bool drew;                               // the frame on the canvas changed
    bool paced;                              // the screen on top waits for the next pass's time
};
PassDone runpass(Canvas& canvas, bool close = false);
// The screen on top draws all of its frame again at the next pass (the
// canvas was lost, or changed its size).
void redrawscreens();
