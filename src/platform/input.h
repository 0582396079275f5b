// Keys and gamepad buttons on the library: the keyboard driver's callback
// and the gamepad's poll report them as inputs (session/bindings.h) to the
// screens' input (screens/input.h), which latches and queues them. Nothing
// above this asks for a key code.
#pragma once

#include "screens/input.h"

// Starts the keyboard and hooks keyevent() and typedcharacter() to it, and
// the gamepad where there is one.
void startinput();

// The keyboard driver's mark of a key going up, in a scancode given to
// keyevent().
constexpr int keyreleased = 0x80;

// The keyboard driver's callback. Every press of a key is reported; the
// driver repeats a held key's press: such a repeat is marked, and latches
// nothing.
void keyevent(int scancode);

// The keyboard driver's callback for what a press types, right after
// keyevent() has reported it: the character is given to that press. Returns
// the character, which the library keeps in its own buffer as ever.
int typedcharacter(int character, int* scancode);

// The input of a keyboard key code (KEY_*), or -1 for a key the game does
// not know.
int inputofkey(int scancode);

// Reads the gamepads: a button or direction that went down is reported as a
// key's press is; one that went up is no longer held. Nothing happens
// without a gamepad. The loop calls it at the top of every pass.
void pollpads();

// Whether the input is held now: a key by the library's own key state
// array, a gamepad's button or direction as the last poll found it; and a
// Ctrl key.
bool inputheld(int input);
bool controlheld();

// Forgets every key and button reported down.
void forgetheld();

// The way out that no keys file can take away: Esc held for leavepasses
// passes in a row (three seconds) asks the game to end, as the window's
// close button does. The loop asks once a pass; true once for each time it
// is held that long.
constexpr int leavepasses = 30;
bool leaveheld();
