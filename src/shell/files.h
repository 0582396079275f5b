// The small text files the game reads and keeps: reading them whole,
// replacing them whole, and the numbers written in them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A whole decimal number written in digits only (no sign, no blanks), from
// lo to hi: the numbers of the command line, demos and the progress file.
bool wholenumber(const char* text, long lo, long hi, long& value);

// The directory that holds path: "." for a bare name, "/" at the root.
std::string directoryof(const std::string& path);

// The whole file into text; refused (with why in error) if it cannot be read
// or is larger than limit bytes.
bool readtext(const std::string& path, std::size_t limit, std::string& text, std::string& error);

// Whether a complete new file could be put at path (its directory is
// writable), without touching anything.
bool canreplace(const std::string& path, std::string& error);

// Writes text to a new temporary file beside path, syncs it, and renames it
// over path. On failure path is untouched and error says why.
bool replacefile(const std::string& path, const std::string& text, std::string& error);

// Reads the level set in a file and makes it the set in play. A bad file is
// reported on errors, one line per problem, "FILE:LINE:COLUMN: what is
// wrong", the built-in set stays in play, and the result is false.
bool loadlevelset(const char* path, std::FILE* errors);
