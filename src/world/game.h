// The whole game state and every game function, in one place.
//
// The game is free functions over plain global variables that live for the
// whole run, one of each. Coordinates are level cells: x from 0 (left) to 19,
// y from 0 (top) to 19, so falling is y + 1. The level table is indexed
// [level][y][x], the display grid [x][y].
#pragma once

#include <allegro.h>

#include <cstddef>
#include <cstdio>

// ---------------------------------------------------------------------------
// Codes
// ---------------------------------------------------------------------------

// Directions, shared by the beam, the ports and the player's momentum.
enum { Up = 0, Down = 1, Left = 2, Right = 3 };
// The step of one cell in each direction.
constexpr int stepx[4] = {0, 0, -1, +1}, stepy[4] = {-1, +1, 0, 0};

// Tile codes of the level table.
enum {
    Void = 0, Wall = 1, Open = 2, Exit = 8, Grate = 9, Hazard = 11,
    Start = 14, SpawnerLeft = 15, SpawnerRight = 16
};

// Display codes: the tile codes, plus the objects and the port view.
enum {
    Empty = 0, Player = 3, PortA = 4, PortB = 5, BeamA = 6, BeamB = 7,
    PortSeen = 10, WallSeen = 12, Boulder = 13
};

// The keys the game reads, as bits of the per-pass input snapshot. The
// order is the order of the key names in demos.
enum {
    InLeft = 1 << 0, InRight = 1 << 1,                       // walk
    InW = 1 << 2, InS = 1 << 3, InA = 1 << 4, InD = 1 << 5,  // fire up, down, left, right
    InShift = 1 << 6,                                        // the beam opens port B
    InE = 1 << 7,                                            // close both ports
    InR = 1 << 8,                                            // restart the level
};
constexpr int inputkeys = 9;

// Sample table indices.
enum { SoundBoulderDrop = 0, SoundDead = 1, SoundFinish = 2, SoundPort = 3, SoundShoot = 4 };

constexpr int builtinlevelcount = 25;        // levels built into the game (levels/builtin.txt)
constexpr int maxlevelcount = 100;           // levels a level set may hold
constexpr int leveltitlesize = 61;           // a level's title: up to 60 bytes and the terminator
constexpr int builtinlastlevel = builtinlevelcount - 1;  // the built-in closing screen
constexpr int levelsize = 20;
constexpr int displaysize = 120;             // the display grid is 6 levels across
constexpr int displayorigin = 50;            // level cell (x, y) is display cell (x + 50, y + 50)
constexpr int levelendpause = 20;            // passes of the pause after an exit (2 s)
constexpr int screenwidth = 800;
constexpr int screenheight = 600;

// ---------------------------------------------------------------------------
// Game state
// ---------------------------------------------------------------------------

// Level: the set in play (the built-in one unless a level set was loaded),
// indexed [level][y][x], with its titles; the number of its levels, the
// last of them (the closing screen, whose exit ends nothing), and the index
// of the level being played (0 to lastlevel).
extern const int (*level)[levelsize][levelsize];
extern const char (*leveltitle)[leveltitlesize];
extern int levelcount, lastlevel;
extern int curlevel;

// Player: its cell, and its momentum (0 to 8, direction Down whenever pm is 0).
extern int px, py;
extern int pm, pmdir;

// Boulder: whether the level has one, its cell, its roll direction
// (-1 left, +1 right) and the spawner cell it goes back to.
extern bool boulder;
extern int bx, by, bdir;
extern int bsx, bsy;

// Beam: in flight or not, the fire latch (set once a tick sees all fire keys
// up), its cell and direction, and which port it opens (false A, true B).
extern bool shooting, canfire;
extern int sx, sy, sdir;
extern bool scol;

// Ports: the Wall cell that holds each, the direction of the beam that opened
// it, and whether it is open (0 or 1).
extern int pax, pay, padir, paon;
extern int pbx, pby, pbdir, pbon;

// Input: the keys held in the pass being run (In* bits), taken once at the
// start of the pass. The tick's phases read keys only from here.
extern unsigned input;

// The passes of the level-end pause still to run.
extern int levelendtimer;

// Resources made once at start-up and never freed.
extern BITMAP* buffer;                       // the 800 x 600 off-screen frame
extern SAMPLE* sound[5];                     // null where a sample failed to load
extern int colorkey[17];                     // pixel value of each display code
extern int display[displaysize][displaysize];

// The frame in `buffer`: the display grid it was drawn from (valid once a
// frame has been drawn), and whether it still has to be copied to the
// screen. A tick whose grid is the one drawn last draws and copies nothing.
extern int drawn[displaysize][displaysize];
extern bool drawnvalid;
extern bool framepending;

// Constant tables of the presentation.
constexpr int beamcolour[2] = {BeamA, BeamB};
extern const int reflects[4][4][4];

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// World
bool canmove(int x, int y);
void initlevel();
void spawnboulder();
void die();

// Shell
void init();
void deinit();
void playsound(int index);                   // the one place a sample is played
// If set, told of every sample play: the index, the sample (null if it did
// not load) and the play parameters, before the sample is played.
extern void (*soundobserver)(int index, SAMPLE* sample, int volume, int pan, int frequency, int loop);
unsigned readkeys();                         // the keys held now, and those tapped since the last call
extern unsigned (*inputsource)();            // where gamepass() takes its input: readkeys() or a demo
extern void (*inputobserver)(unsigned keys); // if set, told of every pass's input (recording)
void countdown();
void gametick(bool draw = true);             // without draw, only the phases that change the game state
void gamepass();                             // takes the input, then countdown() while the pause runs, else gametick()
int mainloop();                              // runs until Esc, then returns the exit status

// Port exits, shared by the beam, the player and the boulder
void teleport(int x, int y, int d);
void teleportbeam(int x, int y, int d);
void teleportboulder(int x, int y, int d);
bool bothportsopen();
bool enterport(int x, int y, void (*exit)(int, int, int));

// Tick phases, in the order gametick() runs them
void restart();
void displayreset();
void boulderstep();
void deathcheck();
void beamflight();
void playermove();
void momentumdecay();
void crushcheck();
void exitcheck();
void trigger();
void portopening();
void portreset();
void compose();
void portview();
void portmarks();
void drawframe();

// Presentation
void makepalette();
bool framechanged();                         // whether the visible display grid differs from the frame in buffer

// Level sets. A set is text: the line "ports-levels 1", then 1 to 100
// levels, each a line "level TITLE" and 20 rows of 20 cells between two bars
// (levels/builtin.txt is the built-in set, README tells the whole format).
// A problem found in one is its line and column (both from 1) and what is
// wrong there; when that is about one byte of the text (an unknown cell
// character), the byte too, for the message to show.
struct LevelProblem {
    int line, column;
    const char* what;
    int byte = -1;                           // 0 to 255, or -1 when `what` names none
};
constexpr int maxlevelproblems = 20;         // a check stops at this many problems
// Parses and checks a set held in memory. A good one becomes the set in play
// and the result is 0; otherwise the built-in set is in play and the result
// is the number of problems found (at most maxlevelproblems), in problems.
int readlevelset(const char* text, std::size_t length, LevelProblem problems[maxlevelproblems]);
// The same for a file. A bad file is reported on errors, one line per
// problem, "FILE:LINE:COLUMN: what is wrong", and the result is false.
bool loadlevelset(const char* path, std::FILE* errors);
void usebuiltinlevels();                     // makes the built-in set the set in play
