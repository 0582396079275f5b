// Demos: the input of every pass, as text.
#pragma once

#include <string>
#include <vector>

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

// One pass's keys as a token ("-", "LEFT+W"), without a count.
std::string demotoken(unsigned keys);
