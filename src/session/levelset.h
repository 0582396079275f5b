// A level set read from text, as a player gives it (a file, a share code, a
// file opened in a browser), and its problems as the game tells them.
#pragma once

#include "rules/game.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t maxlevelsetbytes = 1 << 20;   // the longest level set read

// The line that refuses a set longer than maxlevelsetbytes.
std::string toolonglevelset(const std::string& name);

// One problem of a set, as the game prints it: "NAME:LINE:COLUMN: what is
// wrong", the byte quoted when the problem is about one.
std::string levelproblemline(const std::string& name, const LevelProblem& problem);

// Reads the set in text and makes it the set in play (readlevelset()). A bad
// set leaves the built-in set in play and puts one line per problem into
// errors (levelproblemline(), name being the file's; or toolonglevelset()
// for a text longer than a set can be); the result is then false.
bool takelevelset(const char* text, std::size_t length, const std::string& name, std::vector<std::string>& errors);
