// The command line.
#pragma once

#include <cstdio>

struct Options {
    bool windowed = false;
    int scale = 1;                      // windowed only: each pixel drawn as scale x scale
    int level = -1;                     // --level N; -1 when not given
    bool resume = false;                // --continue: the highest level reached
    bool mute = false;
    const char* levels = nullptr;       // a level set to play instead of the built-in one
    const char* record = nullptr;       // demo files
    const char* playdemo = nullptr;
    const char* timedemo = nullptr;
    const char* edit = nullptr;         // the level set to open in the editor
};

extern Options options;

constexpr const char* gamename = "ports";
constexpr const char* gameversion = "1.1.0";

// Parses the command line into o. Returns -1 when the game should start, or
// the status to exit with: 0 after --help or --version (printed on out), 2
// after one line on err naming a bad option or value.
int parseoptions(int argc, char** argv, Options& o, std::FILE* out, std::FILE* err);
