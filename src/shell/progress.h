// Progress: the highest built-in level reached, kept between runs.
#pragma once

#include <cstdio>
#include <string>

// $XDG_DATA_HOME/ports/progress, or ~/.local/share/ports/progress; empty if
// neither variable gives a place.
std::string progresspath();

// The level to continue on: 0 when there is no file. A file that cannot be
// read or parsed is reported in one line on err and counts as 0.
int loadprogress(const std::string& path, std::FILE* err);

// Records that level `reached` was reached, if it is higher than what the
// file holds: a complete new file is written and renamed over the old one,
// creating directories as needed. Returns false (after one line on err) if
// it could not be written.
bool saveprogress(const std::string& path, int reached, std::FILE* err);
