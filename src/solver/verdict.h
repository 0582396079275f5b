// What a search came to, in the words the screens tell it: the level
// editor's verdict on a level, and a hint from where the player stands.
#pragma once

#include "solver/search.h"

#include <cstddef>
#include <string>
#include <vector>

struct SearchVerdict {
    enum Kind {
        None,                                // nothing searched (or the search was stopped)
        NoExit,                              // the level has no Exit: nothing to search
        Searching,                           // under way: states found so far
        Solvable,                            // the shortest walkthrough, proven
        NotSolvable,                         // every reachable state examined
        Unknown,                             // the budget was spent first
        Failed,                              // the search itself went wrong
        Made,                                // a level made and proven (levels, walkthrough)
    };
    Kind kind = None;
    std::size_t states = 0;                  // states found (so far)
    int depth = 0;                           // passes searched so far
    std::vector<unsigned> walkthrough;       // when solvable or made: the keys of each pass
    std::string levels;                      // when made: the level set's text, the level and its closing screen
    bool outofmemory = false;                // when unknown: the memory ran out, not the time
    bool systemlimit = false;                // ... before the search's cap: a limit of the system's
    std::size_t memorylimit = 0;             // ... the limit in force then, in bytes (0: not known)
    std::string failure;                     // when failed: what went wrong
    int back = -1;                           // when not solvable from a state: the passes back to the
                                             // nearest one from which it is (-1: none, or not asked)
};

// The verdict a search came to.
SearchVerdict verdictof(const SearchResult& r);

// A verdict as one line of text, and back: how a search in another process
// (or a browser's worker) hands it over. A line that is not one is a failed
// search, with the line quoted.
std::string verdictline(const SearchVerdict& v);
SearchVerdict verdictfromline(const std::string& line);
