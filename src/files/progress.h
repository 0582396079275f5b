// Progress: the highest built-in level reached, kept between runs.
#pragma once

#include "session/keeper.h"

#include <cstdio>
#include <string>

// The game's own data directory: $XDG_DATA_HOME/ports, or
// ~/.local/share/ports when XDG_DATA_HOME is unset, empty or relative (the
// XDG rule: a relative path is ignored); empty if neither gives a place.
std::string datahome();

// datahome()/progress; empty if there is no data directory.
std::string progresspath();

// The level to continue on: 0 when there is no file. A file that cannot be
// read or parsed is reported in one line on err and counts as 0.
int loadprogress(const std::string& path, std::FILE* err);

// Records that level `reached` was reached, if it is higher than what the
// file holds: a complete new file is written and renamed over the old one,
// creating directories as needed. The whole read, compare and replace is one
// update under the lock PATH.lock (see updatefile()), so that two games
// saving at once lose nothing. A file that makes no sense is kept aside
// first (PATH.bad, or PATH.bad-N), and named in one line on err. Returns
// false (after one line on err) if it could not be written.
bool saveprogress(const std::string& path, int reached, std::FILE* err);

// The same without a word: Kept, NoBetter when the file holds as high a
// level, or Failed with the one line that says why in why; a file kept
// aside is said in aside. patient: whether to wait for another game that
// holds the lock (see updatefile()).
Saved keepprogress(const std::string& path, int reached, bool patient, std::string& why, std::string& aside);
