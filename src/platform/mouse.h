// The mouse: the library's driver, and the system's pointer. Presses of a
// button are reported to the screens' input (screens/input.h) as they come,
// with where the pointer was, so that a click between two passes is not
// lost.
#pragma once

// Starts the mouse and hooks the press latch to it.
void startmouse();

// Where the pointer is, and the buttons held now (bit 0 left, bit 1 right).
void mousestate(int& x, int& y, int& buttons);

// Shows the system's pointer over the window, or hides it.
void showpointer(bool shown);
