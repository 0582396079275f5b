// Input as the screens take it, from whatever the platform reads: keys,
// gamepad buttons and touch buttons reported as inputs (session/
// bindings.h), and clicks. Every press is latched for the next pass's keys,
// so that a key pressed and released between two passes still counts, and
// queued for the screens; the bindings in force make actions of them. The
// platform reports presses from any thread; the screens read them from the
// loop's.
#pragma once

#include "session/bindings.h"

// The bindings in force: the defaults until the player's keys are read.
Bindings& bindings();

// ---- What the platform reports

// A key or button went down (repeat: the platform's repeat of a held one,
// which latches nothing).
void pressinput(const InputPress& press, bool repeat);
// What the last press of input types, reported just after it.
void typedby(int input, int character);
// A button of the pointer was pressed at (x, y) on the canvas: 1 left, 2
// right.
void clickat(int x, int y, int button);

// ---- What the screens read

// The game's actions held now and those pressed since the last call: the
// keys of a pass (In* bits).
unsigned readgameinput();

// Whether the action is held now, by any of its keys or buttons.
bool actionheld(Action a);

// A press as the loop hands it on: the input, its modifiers and what it
// types, and whether the platform repeats it.
struct QueuedPress {
    InputPress press;
    bool repeat;
};
// The oldest press not yet taken; false when there is none.
bool nextpress(QueuedPress& press);

struct Click {
    int x, y;                                // on the canvas, in pixels
    int button;                              // 1 left, 2 right
};
// The oldest click not yet taken; false when there is none.
bool nextclick(Click& click);
// Forgets the clicks not yet taken.
void forgetclicks();

// Forgets every key and button reported down, the latched presses and the
// queued ones.
void forgetinputs();
