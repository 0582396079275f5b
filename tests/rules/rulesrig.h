// The test rig of the libraries below the platform: the rules, the session,
// the solver and the files, with no library, screen or keyboard. Actions are
// held by giving them to the pass, and every sample a pass notes is kept.
#pragma once

#include "rules/display.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "session/bindings.h"
#include "session/demo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace rig {

// Every sample the rules noted since the last reset (or forgetsounds()), by
// sample index, in order: those of the passes run, then those of phases
// called on their own.
std::vector<int> sounds();
void forgetsounds();

// Zeroes the whole game state and the display grid, lets go of every
// action, forgets the sounds noted, then resets the given level as the game
// does after setting curlevel.
void startlevel(int n);

// Holds exactly the given game actions (walk, fire, port B, close, restart)
// from now on; the input is set at once, so that a phase called on its own
// sees them too.
void hold(std::initializer_list<Action> actions);
void hold(const std::vector<Action>& actions);
void releaseall();

// Opens a port directly, as the port opening phase would.
void openporta(int x, int y, int dir);
void openportb(int x, int y, int dir);

// Runs n game ticks (every stage), each with the actions held.
void run(int n);

// The display code of level cell (x, y), as the last tick composed it.
int cellcode(int x, int y);

// Number of times one sample was noted since the last reset.
int playcount(int sample);

// Everything written so far to a file opened for reading and writing (a
// tmpfile() that the game was given to say things on).
std::string contents(FILE* f);

// The whole file, byte for byte; empty if it cannot be read.
std::string readfile(const std::string& path);

// Makes text the whole content of the file, byte for byte.
void writefile(const std::string& path, const std::string& text);

// Whether two game states are the same, byte for byte.
bool samestate(const GameState& a, const GameState& b);

// The walkthrough demo of level n, from the game's demos folder; a demo
// that cannot be read fails the test and comes back with no passes.
Demo walkthrough(int n);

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

// Runs body in a child process as the user nobody (and its group), and
// gives its exit status (the body's result, 0 to 125), or -1 when the child
// could not become nobody or did not end by itself. Needs root: a test
// skips first when cannotactasnobody() says why it cannot.
int asnobody(const std::function<int()>& body);
// Why a test cannot act as another user here; empty when it can.
std::string cannotactasnobody();
// The same for a body that tells how it went: what it returned ("" for all
// well, else the first thing that was wrong), or why the child said nothing.
std::string asnobodysays(const std::function<std::string()>& body);

// What the program writes on its standard error (file descriptor 2) while
// the object lives, kept in a file of its own instead.
class Stderr {
public:
    Stderr();
    ~Stderr();
    Stderr(const Stderr&) = delete;
    Stderr& operator=(const Stderr&) = delete;

    std::string said();                 // everything written so far

private:
    std::FILE* kept;
    int saved;
};

// A small file system of its own (tmpfs) of the given size, mounted on dir
// for the life of the object; mounting needs root. why says why it is not
// mounted, empty when it is.
class SmallDisk {
public:
    SmallDisk(const std::string& dir, std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Fills the disk with a file of its own (dir/filler) until a write
    // fails, then frees the given number of bytes from it: what is left is
    // the only room for anything else.
    void fill(std::size_t leave);

    std::string why;

private:
    std::string dir;
};

} // namespace rig

// The whole run of a test program has a data and a config directory of its
// own (XDG_DATA_HOME, XDG_CONFIG_HOME under the test temporary directory):
// no test touches the progress, records, keys or settings of the player who
// runs the tests.

// Fixture that gives each test a fresh directory, root, under the test
// temporary directory, and removes it afterwards with all it holds, whatever
// permissions the test left on what it made.
class TempDirectory : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // For a test that acts as another user: root becomes a directory of its
    // own under the system's temporary directory (/tmp), which every user
    // may enter (mode 0755), instead of one under the test temporary
    // directory, which lies in the build tree: the folders above a source
    // tree may be closed to other users (a clone in a private folder, as
    // root's home is). Removed afterwards all the same.
    void openroot();

    std::string root;
};

// Fixture that starts each test on a freshly reset level 0.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { rig::startlevel(0); }
    void TearDown() override { rig::releaseall(); }
};
