// Demos: the input of every pass, as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A check line, "= P HASH": after pass P (from 1) the game's statehash() is
// hash.
struct DemoCheck {
    std::size_t pass;
    unsigned long long hash;
    int line = 0;                       // its line in the file read; 0 when not read from one
};

// A comment line of the body, before the pass after `pass` (after the check
// line of that pass, if any).
struct DemoNote {
    std::size_t pass;
    std::string text;                   // without its "# "
};

struct Demo {
    int level = 0;                      // the level the demo starts on
    std::vector<unsigned> passes;       // In* bits of each pass
    std::string comment;                // the comment lines before the first pass, joined by '\n'
    std::vector<DemoNote> notes;        // the comment lines after it, in order
    std::vector<DemoCheck> checks;      // by pass, each pass at most once
    bool fromlevelset = false;          // recorded on a level set from a file ("levels HASH" line):
    unsigned long long levelset = 0;    // the set's levelsethash()
};

// Reads a demo from text; name is the file's name for messages. On failure
// error is "NAME:LINE: what is wrong". The level is checked against the
// set in play, and so is the set a demo names in a "levels" line.
bool parsedemo(const std::string& text, const char* name, Demo& demo, std::string& error);
bool readdemo(const char* path, Demo& demo, std::string& error);

// Reads a demo that starts on the given level from separate tokens, as a
// tool takes them on its command line: each of the count tokens is one line
// after the header (in messages, token i is line i + 3). Tokens that give no
// pass at all give one pass with no key.
bool parsetokens(int level, const char* const* tokens, int count, const char* name, Demo& demo, std::string& error);

// The text of a demo: its "levels" line if it has one, its comment, then its
// passes, runs folded into *N, at most 20 tokens a line, each check line and
// note on a line of its own after the pass it follows.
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

// The check line after the given pass, or null when there is none.
const DemoCheck* checkafter(const Demo& demo, std::size_t pass);

// One pass's keys as a token ("-", "LEFT+W"), without a count.
std::string demotoken(unsigned keys);
