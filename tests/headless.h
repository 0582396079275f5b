// Keys for the unit tests and the test tools that play headless (the
// library is started by the shell's startheadless()).
#pragma once

#include <vector>

// Holds exactly the given keys (KEY_* codes); every other key is up. A held
// key reads -1, as from the real keyboard driver.
void holdonly(const std::vector<int>& keys);
