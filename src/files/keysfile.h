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
// file that cannot be read (a symbolic link that leads to no file among
// them) is named in one line on err and changes nothing; each bad line is
// named on err, "FILE:LINE: what is wrong", and ignored: the actions it
// names keep their defaults.
void loadkeys(const std::string& path, Bindings& bindings, std::FILE* err);

// Changes the keys file as a rebind asks, and nothing else of it: the lines
// of the changed actions are made to give what bindings gives them (see
// rebound()), every other line is kept. The file is read, changed and
// replaced as one step (updatefile(), under the lock PATH.lock), and made
// with its directory when there is none. A file that cannot be read is
// never written over. False, with the one line that says why in error,
// when the file is not changed.
bool rebindkeys(const std::string& path, const Bindings& bindings, Actions changed, std::string& error);
