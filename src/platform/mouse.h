// The mouse: the library's driver, and the system's pointer. Presses of a button are
// latched as they come, with where the pointer was, so that a click between
// two passes is not lost.
#pragma once

struct MouseClick {
    int x, y;                           // on the screen, in pixels
    int button;                         // 1 left, 2 right
};

// Starts the mouse and hooks the press latch to it.
void startmouse();

// The oldest press not yet taken; false when there is none.
bool nextclick(MouseClick& click);

// Where the pointer is, and the buttons held now (bit 0 left, bit 1 right).
void mousestate(int& x, int& y, int& buttons);

// Shows the system's pointer over the window, or hides it.
void showpointer(bool shown);

// Forgets the presses not yet taken.
void forgetclicks();
