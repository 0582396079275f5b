// The headless test rig: the library started without a display, keys held by
// writing the library's key array, and every sample play recorded.
#pragma once

#include "session/checks.h"
#include "files/datadir.h"
#include "session/demo.h"
#include "platform/draw.h"
#include "files/files.h"
#include "rules/game.h"
#include "headless.h"
#include "platform/keyboard.h"
#include "platform/loop.h"
#include "screens/options.h"
#include "rules/pass.h"
#include "platform/platform.h"
#include "platform/mouse.h"
#include "screens/play/play.h"
#include "files/progress.h"
#include "files/records.h"
#include "screens/select/select.h"
#include "par.h"
#include "platform/sound.h"
#include "session/timeline.h"
#include "screens/viewer/viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace rig {

// Every sample the rules noted since the last reset (or forgetsounds()), by
// sample index, in order: those of the passes run, then those of phases
// called on their own.
std::vector<int> sounds();
void forgetsounds();

// Zeroes the whole game state, releases every key (the snapshot this takes
// leaves no tap latched), forgets the sounds noted, then resets the given level as
// the game does after setting curlevel.
void startlevel(int n);

// Holds exactly the given keys (KEY_* codes); every other key is up.
// A held key reads -1, as from the real keyboard driver. The input snapshot
// is taken at once, so a phase called on its own sees the keys too.
void hold(const std::vector<int>& keys);
void releaseall();

// The keyboard driver's mark of a key going up, in a scancode given to
// keyevent().
constexpr int released = keyreleased;

// A key pressed and released between two passes, as the driver reports it.
void tap(int scancode);

// Hands the queued key presses to a screen, as the loop does at the top of
// a pass.
void deliver(Screen& screen);

// Forgets every key the driver reported down, every latched tap and every
// queued press, so that none is left for the next test.
void forgetkeys();

// Opens a port directly, as the port opening phase would.
void openporta(int x, int y, int dir);
void openportb(int x, int y, int dir);

// The pixel of the off-screen buffer, and the colour that code draws in.
int pixel(int x, int y);
int colour(int r, int g, int b);

// Runs n game ticks (every stage), each after a snapshot of the keys, and
// draws the last tick's frame into the off-screen buffer.
void run(int n);

// One pass through the game's entry, from a snapshot of the keys, and its
// frame drawn into the off-screen buffer as the game draws it.
void pass();

// Draws the display grid's frame into the off-screen buffer, at the game's
// own size.
void draw();

// The off-screen buffer's 800 x 600 pixels, row by row (32-bit colour).
std::vector<std::uint32_t> frame();

// Number of times one sample was noted since the last reset.
int playcount(int sample);

// Everything written so far to a file opened for reading and writing (a
// tmpfile() that the shell was given to say things on).
std::string contents(FILE* f);

// The whole file, byte for byte; empty if it cannot be read.
std::string readfile(const std::string& path);

// Makes text the whole content of the file, byte for byte.
void writefile(const std::string& path, const std::string& text);

// Sets an environment variable (or unsets it, for a null value) for the
// life of the object, then puts back what was there.
class Env {
public:
    Env(const char* name, const char* value);
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    std::string name;
    bool had;
    std::string old;
};

// The names in a directory (without "." and ".."); none if it cannot be read.
std::set<std::string> entries(const std::string& dir);

// A FIFO made at path, and a child process that opens it for writing (which
// waits until something opens it for reading), writes text and closes it. A
// program that reads it gets text, then the end of the file, rather than
// hanging for ever; one that refuses it never opens it. The child is stopped
// when the object goes.
class FifoWriter {
public:
    FifoWriter(const std::string& path, const std::string& text);
    ~FifoWriter();
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    int pid = -1;
};

// The real loop, headless: while one lives, the screen is a memory bitmap
// and the loop's clock moves only when the loop sleeps; at each sleep the
// script, if there is one, runs with the number of the wait, from 1.
class HeadlessLoop {
public:
    HeadlessLoop();
    ~HeadlessLoop();
    HeadlessLoop(const HeadlessLoop&) = delete;
    HeadlessLoop& operator=(const HeadlessLoop&) = delete;

    std::function<void(int wait)> atwait;
    int waits = 0;                       // so far

private:
    BITMAP* savedscreen;
    long long (*savedclock)();
    void (*savedsleep)(long long);
};

} // namespace rig

// Fixture that gives each test a fresh directory, root, under the test
// temporary directory, and removes it afterwards with all it holds, whatever
// permissions the test left on what it made.
class TempDirectory : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string root;
};

// Fixture that starts each test on a freshly reset level 0.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { rig::startlevel(0); }
    void TearDown() override { rig::releaseall(); }
};
