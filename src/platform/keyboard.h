// The keyboard: the driver's callback, the per-pass snapshot of the game's
// keys, and the presses of every key, in order, for the screens.
#pragma once

#include "rules/game.h"

#include <allegro.h>

// The keyboard key behind each input bit, in bit order.
constexpr int inputscancodes[inputkeys] = {
    KEY_LEFT, KEY_RIGHT, KEY_W, KEY_S, KEY_A, KEY_D, KEY_LSHIFT, KEY_E, KEY_R,
};

// The driver's mark of a key going up, in a scancode given to keyevent().
constexpr int keyreleased = 0x80;

// Starts the keyboard and hooks keyevent() and typedcharacter() to it.
void startkeyboard();

// The keyboard driver's callback. A press of one of the game's keys is
// latched for the next snapshot, so that a key pressed and released between
// two passes still counts; and every press of any key is queued for the
// screens. The driver repeats a held key's press: such a repeat is marked,
// and latches nothing.
void keyevent(int scancode);

// The keyboard driver's callback for what a press types, right after
// keyevent() has queued it: the character is given to that press. Returns
// the character, which the library keeps in its own buffer as ever.
int typedcharacter(int character, int* scancode);

// The game's keys held now, and those pressed since the last call: the
// input of a pass (In* bits).
unsigned readkeys();

// A press of a key, as the screens take them.
struct KeyPress {
    int scancode;                            // KEY_*
    bool repeat;                             // the driver's repeat of a key held down
    int character = 0;                       // what it types, in the keyboard's layout (0: nothing)
    bool control = false;                    // a Ctrl key was down
};

// The oldest press not yet taken; false when there is none.
bool nextkeypress(KeyPress& press);

// Whether a key is down now.
bool keyheld(int scancode);

// Forgets every key the driver reported down, the latched taps and the
// queued presses.
void forgetkeys();
