// Keys and gamepad buttons: the keyboard driver's callback and the gamepad's
// poll report them as inputs (session/bindings.h), latched and queued; the
// bindings in force make actions of them. Nothing above this asks for a
// key code.
#pragma once

#include "session/bindings.h"

// The bindings in force: the defaults until the player's keys file is read.
Bindings& bindings();

// Starts the keyboard and hooks keyevent() and typedcharacter() to it, and
// the gamepad where there is one.
void startinput();

// The keyboard driver's mark of a key going up, in a scancode given to
// keyevent().
constexpr int keyreleased = 0x80;

// The keyboard driver's callback. Every press of a key is latched for the
// next snapshot, so that a key pressed and released between two passes
// still counts, and queued for the screens. The driver repeats a held key's
// press: such a repeat is marked, and latches nothing.
void keyevent(int scancode);

// The keyboard driver's callback for what a press types, right after
// keyevent() has queued it: the character is given to that press. Returns
// the character, which the library keeps in its own buffer as ever.
int typedcharacter(int character, int* scancode);

// The input of a keyboard key code (KEY_*), or -1 for a key the game does
// not know.
int inputofkey(int scancode);

// Reads the gamepads: a button or direction that went down is latched and
// queued as a key's press is; one that went up is no longer held. Nothing
// happens without a gamepad. The loop calls it at the top of every pass.
void pollpads();

// The game's actions held now and those pressed since the last call: the
// keys of a pass (In* bits).
unsigned readgameinput();

// A press as the loop hands it on: the input, its modifiers and what it
// types, and whether the driver repeats it.
struct QueuedPress {
    InputPress press;
    bool repeat;
};

// The oldest press not yet taken; false when there is none.
bool nextpress(QueuedPress& press);

// Whether the action is held now, by any of its keys or buttons.
bool actionheld(Action a);

// Forgets every key and button reported down, the latched presses and the
// queued ones.
void forgetinputs();

// The way out that no keys file can take away: Esc held for leavepasses
// passes in a row (three seconds) asks the game to end, as the window's
// close button does. The loop asks once a pass; true once for each time it
// is held that long.
constexpr int leavepasses = 30;
bool leaveheld();
