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

// The comment lines of the body after one pass, before the pass after
// `pass` (after the check line of that pass, if any): one note for all the
// lines there, so that a demo's notes are never more than its passes.
struct DemoNote {
    std::size_t pass;
    std::string text;                   // without their "# ", the lines joined by '\n'
};

// The first line of every demo.
constexpr const char* demoheader = "ports-demo 1";

struct Demo {
    int level = 0;                      // the level the demo starts on
    std::vector<unsigned> passes;       // In* bits of each pass
    std::string comment;                // the comment lines before the first pass, joined by '\n'
    std::vector<DemoNote> notes;        // the comment lines after it, in order, one note a pass at most
    std::vector<DemoCheck> checks;      // by pass, each pass at most once
    bool fromlevelset = false;          // recorded on a level set from a file ("levels HASH" line):
    unsigned long long levelset = 0;    // the set's levelsethash()
};

// Reads a demo from text; name is the file's name for messages. On failure
// error is "NAME:LINE: what is wrong". The level is checked against the
// set in play, and so is the set a demo names in a "levels" line.
bool parsedemo(const std::string& text, const char* name, Demo& demo, std::string& error);

// A demo longer than this (more than a day of play) or a file larger than
// this is surely a mistake, and would only fill the memory.
constexpr long maxdemopasses = 1000000;
constexpr std::size_t maxdemobytes = 16 << 20;
// Reads a demo that starts on the given level from separate tokens, as a
// tool takes them on its command line: each of the count tokens is one line
// after the header (in messages, token i is line i + 3). Tokens that give no
// pass at all give one pass with no key.
bool parsetokens(int level, const char* const* tokens, int count, const char* name, Demo& demo, std::string& error);

// The text of a demo: its "levels" line if it has one, its comment, then its
// passes, runs folded into *N, at most 20 tokens a line, each check line and
// note on a line of its own after the pass it follows.
std::string formatdemo(const Demo& demo);

// The check line after the given pass, or null when there is none.
const DemoCheck* checkafter(const Demo& demo, std::size_t pass);

// One pass's keys as a token ("-", "LEFT+W"), without a count.
std::string demotoken(unsigned keys);
