// The program around the game: its command line, demos and saved progress.
// None of this is game state: the rules never read it.
#pragma once

#include "game.h"

#include <cstdio>
#include <functional>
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
constexpr const char* gameversion = "1.1.0";

// Parses the command line into o. Returns -1 when the game should start, or
// the status to exit with: 0 after --help or --version (printed on out), 2
// after one line on err naming a bad option or value.
int parseoptions(int argc, char** argv, Options& o, FILE* out, FILE* err);

// The files a run with these options reads: the level set, a demo, the
// progress file (those given or used).
std::vector<std::string> readsof(const Options& o);

// When the graphics cannot start, the one line that says why. Without the
// library: no display, as DISPLAY is unset, or names a display where no X
// server answers (the library itself says nothing then). Without the mode:
// the size asked for is not to be had (full screen: try --windowed), with
// the library's own reason.
std::string displayproblem();
std::string modeproblem(const Options& o, const char* why);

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
// The string form refuses a NUL anywhere in text.
bool wholenumber(const char* text, long lo, long hi, long& value);
bool wholenumber(const std::string& text, long lo, long hi, long& value);

// Bad text as a message quotes it: a backslash as "\\", a NUL as "\0", tab,
// CR and LF as "\t", "\r" and "\n", any other byte outside printable ASCII
// as "\xHH"; cut, with "...", where it would grow past `most` characters.
std::string escaped(const std::string& text, size_t most = 40);

// The directory that holds path: "." for a bare name, "/" at the root.
std::string directoryof(const std::string& path);

// Creates every missing directory of path (a directory itself), as mkdir -p.
bool makedirs(const std::string& path);

// Opens path (open flags, e.g. O_RDONLY) without blocking and makes sure it
// is a regular file: a FIFO or a device is refused ("PATH: not a regular
// file") without waiting for anything. The descriptor, or -1 with why in
// error.
int openregular(const std::string& path, int flags, std::string& error);

// The whole file into text; refused (with why in error) if it is no regular
// file, cannot be read or is larger than limit bytes. Never blocks.
bool readtext(const std::string& path, size_t limit, std::string& text, std::string& error);

// Whether a complete new file can be put at path by replacefile(), proven
// without touching anything that is there: the name is a file's name; what
// is there, if anything, is a regular file (a symbolic link is not) that we
// may write and rename over (not another user's file in a sticky directory
// that is not ours); and the very temporary file replacefile() makes beside
// it can be made (it is made and removed).
bool canreplace(const std::string& path, std::string& error);

// Writes text to a new temporary file beside path, syncs it, and renames it
// over path. On failure path is untouched and error says why.
bool replacefile(const std::string& path, const std::string& text, std::string& error);

// Writes text to a new file in directory, named prefix, six characters of
// its own, then suffix; the file's path, or "" with why in error.
std::string keepnew(const std::string& directory, const std::string& prefix, const std::string& suffix,
                    const std::string& text, std::string& error);

// Renames path to path.bad, or path.bad-1, path.bad-2 ... whichever is not
// taken: never over another file. The new name, or "" with why in error.
std::string setaside(const std::string& path, std::string& error);

// Reading a file, comparing and replacing it as one step for every process:
// an update is given the file's text (null when there is no file) and
// either puts the new text in text and returns true, or returns false:
// nothing to change, or, with why in error, a failure.
using Update = std::function<bool(const std::string* old, std::string& text, std::string& error)>;
// Runs update under an exclusive lock (flock) of lockpath, a file beside
// path that is made when missing and never renamed, then replaces path with
// the new text as replacefile() does. Another process that updates the same
// file waits for the lock (at most a second). A path that cannot be read
// (not a regular file, a symbolic link, larger than limit) is not replaced.
// False, with why in error, if the update failed or could not be made.
bool updatefile(const std::string& path, const std::string& lockpath, size_t limit, const Update& update,
                std::string& error);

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

// Whether --record may write path when the game ends: a new file, or over
// an existing regular file that is a demo (its first line is the demo
// header), and one that canreplace() lets through. A file the game reads in
// this run (reads: the level set, a demo; the same file by any name, as
// device and inode tell) is refused, as is what is not a regular file (a
// symbolic link included) and a file that is not a demo. On refusal error
// is the one line to print.
bool recordable(const std::string& path, const std::vector<std::string>& reads, std::string& error);

// Saves the recording at the end of the game: to path when recordable()
// still lets it and the write succeeds; otherwise the recording is kept in
// a new file under the data directory ($XDG_DATA_HOME/ports/, see
// datahome()), else under the temporary directory, and message is the one
// line that says why path was not written and where the recording is (or
// that it is lost). True when path was written.
bool saverecording(const char* path, const Demo& demo, const std::vector<std::string>& reads, std::string& message);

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

// The game's own data directory: $XDG_DATA_HOME/ports, or
// ~/.local/share/ports when XDG_DATA_HOME is unset, empty or relative (the
// XDG rule: a relative path is ignored); empty if neither gives a place.
std::string datahome();

// datahome()/progress; empty if there is no data directory.
std::string progresspath();

// The level to continue on: 0 when there is no file. A file that cannot be
// read or parsed is reported in one line on err and counts as 0.
int loadprogress(const std::string& path, FILE* err);

// Records that level `reached` was reached, if it is higher than what the
// file holds: a complete new file is written and renamed over the old one,
// creating directories as needed. The whole read, compare and replace is one
// update under the lock PATH.lock (see updatefile()), so that two games
// saving at once lose nothing. A file that makes no sense is kept aside
// first (PATH.bad, or PATH.bad-N), and named in one line on err. Returns
// false (after one line on err) if it could not be written.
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
