// The whole game state and every rule, in one place.
//
// The game is free functions over plain global variables that live for the
// whole run, one of each. Coordinates are level cells: x from 0 (left) to 19,
// y from 0 (top) to 19, so falling is y + 1. The level table is indexed
// [level][y][x].
//
// Nothing here knows of a screen, a keyboard or a sound card: a pass reads
// its keys from the input snapshot it is given, and notes the samples it
// plays as events, which whoever runs the pass may play or not.
#pragma once

#include <cstddef>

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

// The nine tiles of the level format: each one's code, its character in a
// level file and its name, in the order the format lists them.
struct TileKind {
    int tile;
    char character;
    const char* name;
};
constexpr int tilekindcount = 9;
constexpr TileKind tilekinds[tilekindcount] = {
    {Void, ' ', "Void"},
    {Wall, '#', "Wall"},
    {Open, '.', "Open"},
    {Exit, 'E', "Exit"},
    {Grate, '%', "Grate"},
    {Hazard, '^', "Hazard"},
    {Start, 'S', "Start"},
    {SpawnerLeft, '<', "Spawner rolling left"},
    {SpawnerRight, '>', "Spawner rolling right"},
};

// A tile's place in tilekinds (0, Void, for a code that is no tile).
constexpr int tilekindof(int tile)
{
    for (int i = 0; i < tilekindcount; ++i)
        if (tilekinds[i].tile == tile)
            return i;
    return 0;
}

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
// Each input bit's name in demos, in bit order.
constexpr const char* inputkeynames[inputkeys] = {"LEFT", "RIGHT", "W", "S", "A", "D", "LSHIFT", "E", "R"};

// The samples a pass may play.
enum { SoundBoulderDrop = 0, SoundDead = 1, SoundFinish = 2, SoundPort = 3, SoundShoot = 4 };
constexpr int soundcount = 5;

constexpr int builtinlevelcount = 25;        // levels built into the game (levels/builtin.txt)
constexpr int lessonlevelcount = 19;         // the lessons, the second set built in (levels/lessons.txt)
constexpr int maxlevelcount = 100;           // levels a level set may hold
constexpr int leveltitlesize = 61;           // a level's title: up to 60 bytes and the terminator
constexpr int builtinlastlevel = builtinlevelcount - 1;  // the built-in closing screen
constexpr int levelsize = 20;
constexpr int levelendpause = 20;            // passes of the pause after an exit (2 s)

// ---------------------------------------------------------------------------
// The level set in play
// ---------------------------------------------------------------------------

// The built-in set unless a level set was loaded: its cells, indexed
// [level][y][x], its titles, the number of its levels and the last of them
// (the closing screen, whose exit ends nothing).
extern const int (*level)[levelsize][levelsize];
extern const char (*leveltitle)[leveltitlesize];
extern int levelcount, lastlevel;

// Whether reaching level n's exit ends the level: on every level but the
// closing screen, the last of a set of several. A set of one level has no
// closing screen: its level ends at its exit as any level does, and then
// begins again.
inline bool exitends(int n) { return n < lastlevel || lastlevel == 0; }

// The set in play as one value, to be saved and put back with the game: its
// cells, its titles and the number of its levels.
struct SetInPlay {
    const int (*cells)[levelsize][levelsize];
    const char (*titles)[leveltitlesize];
    int count;
};
SetInPlay setinplay();
void putsetinplay(const SetInPlay& set);

// Whether a level's cells hold an Exit: without one it can never be left.
constexpr bool hasexit(const int (&cell)[levelsize][levelsize])
{
    for (const auto& row : cell)
        for (int tile : row)
            if (tile == Exit)
                return true;
    return false;
}

// ---------------------------------------------------------------------------
// Game state
// ---------------------------------------------------------------------------

// Everything a pass reads and writes, and nothing else: a copy of it is the
// whole game at one moment, and putting the copy back is going back there.
struct GameState {
    // The index of the level being played (0 to lastlevel).
    int curlevel;

    // Player: its cell, and its momentum (0 to 8, direction Down whenever pm
    // is 0).
    int px, py;
    int pm, pmdir;

    // Boulder: whether the level has one, its cell, its roll direction (-1
    // left, +1 right) and the spawner cell it goes back to.
    bool boulder;
    int bx, by, bdir;
    int bsx, bsy;

    // Beam: in flight or not, the fire latch (set once a tick sees all fire
    // keys up), its cell and direction, and which port it opens (false A,
    // true B).
    bool shooting, canfire;
    int sx, sy, sdir;
    bool scol;

    // Ports: the Wall cell that holds each, the direction of the beam that
    // opened it, and whether it is open (0 or 1).
    int pax, pay, padir, paon;
    int pbx, pby, pbdir, pbon;

    // Input: the keys held in the pass being run (In* bits), given to the
    // pass. The tick's phases read keys only from here.
    unsigned input;

    // The passes of the level-end pause still to run.
    int levelendtimer;
};

extern GameState gamestate;

// The rules' own names for the parts of the state.
inline int& curlevel = gamestate.curlevel;
inline int& px = gamestate.px;
inline int& py = gamestate.py;
inline int& pm = gamestate.pm;
inline int& pmdir = gamestate.pmdir;
inline bool& boulder = gamestate.boulder;
inline int& bx = gamestate.bx;
inline int& by = gamestate.by;
inline int& bdir = gamestate.bdir;
inline int& bsx = gamestate.bsx;
inline int& bsy = gamestate.bsy;
inline bool& shooting = gamestate.shooting;
inline bool& canfire = gamestate.canfire;
inline int& sx = gamestate.sx;
inline int& sy = gamestate.sy;
inline int& sdir = gamestate.sdir;
inline bool& scol = gamestate.scol;
inline int& pax = gamestate.pax;
inline int& pay = gamestate.pay;
inline int& padir = gamestate.padir;
inline int& paon = gamestate.paon;
inline int& pbx = gamestate.pbx;
inline int& pby = gamestate.pby;
inline int& pbdir = gamestate.pbdir;
inline int& pbon = gamestate.pbon;
inline unsigned& input = gamestate.input;
inline int& levelendtimer = gamestate.levelendtimer;

// The one save and the one restore of the whole state.
GameState savestate();
void restorestate(const GameState& saved);

// The whole state in one number, as a demo's check lines give it: FNV-1a
// (64 bits) over every field of GameState in the order declared, each as 4
// bytes, a 32-bit two's-complement integer, little-endian first (a bool as
// 0 or 1). README's "Demos" gives the same definition.
unsigned long long statehash();

// Whether two states are the same game: every field alike but the keys held
// (input), which the next pass replaces. A pass after which the game is the
// same as before it (nothing moved, nothing flew, no timer ran) is no step.
bool samegame(const GameState& a, const GameState& b);

// FNV-1a, 64 bits, the hash of the state, of a level and of a set: the
// bytes hashed into h, which starts at fnvbasis.
constexpr unsigned long long fnvbasis = 14695981039346656037ull, fnvprime = 1099511628211ull;
inline unsigned long long fnv(unsigned long long h, const void* data, std::size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i)
        h = (h ^ p[i]) * fnvprime;
    return h;
}

// ---------------------------------------------------------------------------
// What a pass did, besides changing the state
// ---------------------------------------------------------------------------

// A sample the pass played, with the parameters it is played with.
struct SoundEvent {
    int sample;                              // Sound*
    int volume, pan, frequency, loop;
};
constexpr int maxpasssounds = 16;            // far more than a pass can play

// Emptied at the start of every pass. The rules only write it.
struct PassEvents {
    SoundEvent sounds[maxpasssounds];        // in the order they were played
    int soundcount;
    bool completed;                          // the exit was reached: the pause before the next level began
    bool died;                               // the player died (the level was reset)
    bool restarted;                          // R reset the level
    bool newlevel;                           // the pause ended and the next level began
};
extern PassEvents passevents;
void clearpassevents();
void notesound(int sample);                  // the one way a phase plays a sample

// ---------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------

// World
bool canmove(int x, int y);
void initlevel();
void startfromlevel(int n);                  // the whole state zero, then level n's reset (a replay's start)
void spawnboulder();
void die();
void countdown();                            // one pass of the pause after an exit

// Port exits, shared by the beam, the player and the boulder
void teleport(int x, int y, int d);
void teleportbeam(int x, int y, int d);
void teleportboulder(int x, int y, int d);
bool bothportsopen();
bool enterport(int x, int y, void (*exit)(int, int, int));

// The rules' phases of a tick (the order of a tick is in pass.h)
void restart();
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

// ---------------------------------------------------------------------------
// Level sets
// ---------------------------------------------------------------------------

// A set is text: the line "ports-levels 1", then 1 to 100 levels, each a
// line "level TITLE" and 20 rows of 20 cells between two bars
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
// Reads the levels of a set as they are drawn, whether or not they pass the
// checks (the level editor opens a set with problems, and shows them): into
// cells and titles, with room for maxlevelcount levels. The set in play stays
// as it is. The result is the number of levels, when each was read whole (a
// "level" line with a good title and 20 rows of 20 known cells); else 0, and
// the problems that stop it are in problems, problemcount of them.
int readleveldrawings(const char* text, std::size_t length, int (*cells)[levelsize][levelsize],
                      char (*titles)[leveltitlesize], LevelProblem problems[maxlevelproblems], int& problemcount);
// Every cell of a level's cells ([y][x]) that a check of the level format
// finds wrong, in file order, at most `most` of them: as problems whose
// line is the cell's row and whose column is its column (both from 0). The
// checks of a set name only the first such cell of each kind in a level;
// this names every one. What is wrong with the level as a whole (no Start)
// is not among them.
int levelcellproblems(const int (&cells)[levelsize][levelsize], LevelProblem* problems, int most);
void usebuiltinlevels();                     // makes the built-in set the set in play
bool builtinlevelsinplay();
// The lessons: a second set built into the game, one thing a level, from the
// first shot to the longest flight, with its own closing screen.
void uselessonlevels();                      // makes the lessons the set in play
bool lessonlevelsinplay();

// What a set or a level is known by, from its content alone (FNV-1a, 64
// bits): a level by its 400 cells, a set by its levels' cells and titles in
// order. Two copies of one file are the same set; an edited level is
// another level.
unsigned long long levelhash(int n);
unsigned long long levelsethash();
