// Starting the game's library without a display, for the unit tests and the
// test tools that draw frames headless.
#pragma once

#include <vector>

// The library with no display, no timer thread and no keyboard driver, in
// 32-bit colour; the palette and the off-screen buffer made as start-up makes
// them. False if the library or the buffer could not be had.
bool startheadless();

// Holds exactly the given keys (KEY_* codes); every other key is up. A held
// key reads -1, as from the real keyboard driver.
void holdonly(const std::vector<int>& keys);
