// The player's keys: which keys and gamepad buttons ask for each action, in
// a text file the player writes (README, under Keys, gives its format).
//
//   CONFIG/ports/keys                  # a comment
//                                      fire-up I PAD-Y
//                                      walk-left J LEFT
//
// CONFIG is $XDG_CONFIG_HOME, or ~/.config.
#pragma once

#include "session/bindings.h"

#include <cstdio>
#include <string>

// The keys file; empty if neither XDG_CONFIG_HOME nor HOME gives a place.
std::string keyspath();

// Reads the keys file into bindings. Without a file the defaults hold. A
// file that cannot be read is named in one line on err and changes nothing;
// each bad line is named on err, "FILE:LINE: what is wrong", and ignored:
// the actions it names keep their defaults.
void loadkeys(const std::string& path, Bindings& bindings, std::FILE* err);
