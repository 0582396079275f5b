// Level set files: read and checked, and made the set in play.
#pragma once

#include "rules/game.h"

#include <cstddef>
#include <cstdio>
#include <string>

constexpr std::size_t maxlevelsetbytes = 1 << 20;   // the longest level set file read

// Reads the level set in a file and makes it the set in play. A bad file is
// reported on errors, one line per problem, "FILE:LINE:COLUMN: what is
// wrong", the built-in set stays in play, and the result is false.
bool loadlevelset(const char* path, std::FILE* errors);

// A problem the reader found, as it is reported: "NAME:LINE:COLUMN: what is
// wrong", with the byte it is about, if any, named escaped ('\x01').
std::string problemline(const std::string& name, const LevelProblem& problem);
