// The program around the game: its command line, demos and saved progress.
// None of this is game state: the rules never read it.
#pragma once

#include "game.h"

#include <cstdio>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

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
};

extern Options options;

constexpr const char* gamename = "ports";
constexpr const char* gameversion = PORTS_VERSION;

// Parses the command line into o. Returns -1 when the game should start, or
// the status to exit with: 0 after --help or --version (printed on out), 2
// after one line on err naming a bad option or value.
int parseoptions(int argc, char** argv, Options& o, FILE* out, FILE* err);

// Everything that must hold before the screen opens: the command line, the
// level set, the demo, the record file and the start level. Returns -1 when
// the game should start, else the exit status (messages already printed).
int prepare(int argc, char** argv);

// The library started without a display, timer or keyboard, in 32-bit
// colour, with the palette and the off-screen buffer made as start-up makes
// them: for the tests and the tools that draw frames. False if the library
// or the buffer could not be had.
bool startheadless();

// ---------------------------------------------------------------------------
// Pacing, and the library's internals
// ---------------------------------------------------------------------------

// Pacing: a pass every passperiod ns on the monotonic clock, through a clock
// and an absolute sleep that tests may replace.
constexpr long long passperiod = 100'000'000;
extern long long (*pacingclock)();           // now, in ns
extern void (*pacingsleep)(long long deadline); // sleeps until pacingclock() reaches deadline
extern long long passdeadline;               // when the next pass is due
void startpacing();                          // the first deadline: one period from now
void waitforpass();                          // sleeps until the deadline; after an overrun, none, and the next deadline is the next one ahead

// Behind the library's back (quiet.cpp): a quiet idle and a fast start.
int startlibrary();                          // allegro_init, its background thread given timer slack,
                                             // and no X Compose file to parse
void quietx();                               // X input read without a round trip to the server when nothing came
void pollinput();                            // reads the input that reached the X server, now
void flushscreen();                          // sends the frame just copied to the X server at once

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// A whole decimal number written in digits only (no sign, no blanks), from
// lo to hi: the numbers of the command line, demos and the progress file.
bool wholenumber(const char* text, long lo, long hi, long& value);

// The directory that holds path: "." for a bare name, "/" at the root.
std::string directoryof(const std::string& path);

// The whole file into text; refused (with why in error) if it cannot be read
// or is larger than limit bytes.
bool readtext(const std::string& path, size_t limit, std::string& text, std::string& error);

// Whether a complete new file could be put at path (its directory is
// writable), without touching anything.
bool canreplace(const std::string& path, std::string& error);

// Writes text to a new temporary file beside path, syncs it, and renames it
// over path. On failure path is untouched and error says why.
bool replacefile(const std::string& path, const std::string& text, std::string& error);

// ---------------------------------------------------------------------------
// Demos: the input of every pass, as text
// ---------------------------------------------------------------------------

struct Demo {
    int level = 0;                      // the level the demo starts on
    std::vector<unsigned> passes;       // In* bits of each pass
    std::string comment;                // written as a comment line after the header; not read back
};

// Reads a demo from text; name is the file's name for messages. On failure
// error is "NAME:LINE: what is wrong". The level is checked against the
// set in play.
bool parsedemo(const std::string& text, const char* name, Demo& demo, std::string& error);
bool readdemo(const char* path, Demo& demo, std::string& error);

// Reads a demo that starts on the given level from separate tokens, as a
// tool takes them on its command line: each of the count tokens is one line
// after the header (in messages, token i is line i + 3). Tokens that give no
// pass at all give one pass with no key.
bool parsetokens(int level, const char* const* tokens, int count, const char* name, Demo& demo, std::string& error);

// The text of a demo: runs folded into *N, at most 20 tokens a line.
std::string formatdemo(const Demo& demo);

// Writes the whole demo to a temporary file beside path, then renames it
// over path. On failure error says why.
bool writedemo(const char* path, const Demo& demo, std::string& error);

// Replaying: the demo's passes become the input of gamepass(), one each.
// The caller resets the demo's level first.
void startreplay(const Demo& demo);
bool replaypass();                      // runs the next pass; false when none is left
size_t replayedpasses();

// One pass's keys as a token ("-", "LEFT+W"), without a count.
std::string demotoken(unsigned keys);

// ---------------------------------------------------------------------------
// Progress: the highest built-in level reached, kept between runs
// ---------------------------------------------------------------------------

// $XDG_DATA_HOME/ports/progress, or ~/.local/share/ports/progress; empty if
// neither variable gives a place.
std::string progresspath();

// The level to continue on: 0 when there is no file. A file that cannot be
// read or parsed is reported in one line on err and counts as 0.
int loadprogress(const std::string& path, FILE* err);

// Records that level `reached` was reached, if it is higher than what the
// file holds: a complete new file is written and renamed over the old one,
// creating directories as needed. Returns false (after one line on err) if
// it could not be written.
bool saveprogress(const std::string& path, int reached, FILE* err);

// ---------------------------------------------------------------------------
// Data files, found beside the program (the build tree), then in the data
// directory of an installed game. NAME is relative, e.g. "wavs/port.wav".
// ---------------------------------------------------------------------------

extern const char* const installeddatadir;  // fixed when the game is built
std::string datafile(const char* name);      // the path to read, or "" if there is none
std::string datafilefrom(const std::string& programdir, const char* name);  // the same, for a program in programdir
std::string programdir();                    // the directory of the running program; empty if unknown
// The sample NAME for a program in programdir: null, and one line on stderr,
// if it is missing or unreadable.
SAMPLE* loadsample(const std::string& programdir, const char* name);
void loadsamples(const std::string& programdir);  // fills `sound` as start-up does

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

// The keyboard key behind each input bit, in bit order, and its name in demos.
struct InputKey {
    int scancode;
    const char* name;
};
constexpr InputKey inputkeytable[inputkeys] = {
    {KEY_LEFT, "LEFT"}, {KEY_RIGHT, "RIGHT"}, {KEY_W, "W"}, {KEY_S, "S"}, {KEY_A, "A"},
    {KEY_D, "D"}, {KEY_LSHIFT, "LSHIFT"}, {KEY_E, "E"}, {KEY_R, "R"},
};

// The keyboard driver's callback: latches taps of the game's keys for the
// next snapshot, counts presses of M and P (the keys that the rules do not
// use) and notes a press of Esc. The driver repeats a held key's press; only
// a press of a key that was up counts.
void keyevent(int scancode);

// Whether the game should end: Esc is held or was pressed since the last
// call (a tap between two passes counts), or the window's close button was
// clicked.
bool quitrequested();

// Presses of M (sound on and off) and P (pause) since the last call.
int takemutepresses();
int takepausepresses();

// Applies the presses of M and P since the last call: each M turns the
// sound on or off, each P pauses or resumes. Returns whether the game is
// paused afterwards. A replay does not call it.
bool pausedafterkeys(bool paused);

extern bool muted;                      // no sample is played while set
