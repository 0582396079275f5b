// The command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Options {
    bool windowed = false;
    int scale = 1;                      // each pixel of the 800 x 600 frame drawn as scale x scale
    bool scalegiven = false;            // --scale given: in full screen, the desktop's own resolution
    bool scalefit = false;              // --scale fit: the frame as large as fits the desktop
    bool menu = false;                  // --menu: start on the level select
    int level = -1;                     // --level N; -1 when not given
    bool resume = false;                // --continue: the highest level reached
    bool mute = false;
    bool symbols = false;               // --symbols: a shape over every cell, in colours apart for every eye
    const char* levels = nullptr;       // a level set to play instead of the built-in one
    const char* record = nullptr;       // demo files
    const char* playdemo = nullptr;
    const char* timedemo = nullptr;
    const char* edit = nullptr;         // the level set to open in the editor
};

extern Options options;

constexpr const char* gameversion = PORTS_VERSION;   // the top entry of debian/changelog

// The files a run with these options reads: the level set, a demo, the
// progress file (those given or used).
std::vector<std::string> readsof(const Options& o);

// Parses the command line into o. Returns -1 when the game should start, or
// the status to exit with: 0 after --help or --version (printed on out), 2
// after one line on err naming a bad option or value.
int parseoptions(int argc, char** argv, Options& o, std::FILE* out, std::FILE* err);
