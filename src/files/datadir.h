// Data files, found beside the program (the build tree), then in the data
// directory of an installed game. NAME is relative, e.g. "wavs/port.wav".
#pragma once

#include <string>

extern const char* const installeddatadir;  // fixed when the game is built
std::string datafile(const char* name);      // the path to read, or "" if there is none
std::string datafilefrom(const std::string& programdir, const char* name);  // the same, for a program in programdir
std::string datadirlist(const std::string& programdir);  // the directories searched, for messages
std::string programdir();                    // the directory of the running program; empty if unknown
