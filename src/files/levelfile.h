// Level set files: read and checked, and made the set in play.
#pragma once

#include "session/levelset.h"

#include <cstdio>

// Reads the level set in a file and makes it the set in play. A bad file is
// reported on errors, one line per problem, "FILE:LINE:COLUMN: what is
// wrong", the built-in set stays in play, and the result is false.
bool loadlevelset(const char* path, std::FILE* errors);

