// The solver's verdict on the level being drawn, searched in a child process
// while the editor goes on: the editor makes the text of the level, forks,
// and the child parses it, searches it (src/solver), writes its progress and
// its verdict on a pipe, and ends. The child touches nothing of the library
// or the screen. A new search, or stop(), kills the one under way and reaps
// it.
#pragma once

#include "screens/editor/drawnset.h"
#include "solver/search.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct LevelVerdict {
    enum Kind {
        None,                                // nothing searched (or the search was stopped)
        NoExit,                              // the level has no Exit: nothing to search
        Searching,                           // under way: states found so far
        Solvable,                            // the shortest walkthrough, proven
        NotSolvable,                         // every reachable state examined
        Unknown,                             // the budget was spent first
        Failed,                              // the search itself went wrong
    };
    Kind kind = None;
    std::size_t states = 0;                  // states found (so far)
    int depth = 0;                           // passes searched so far
    std::vector<unsigned> walkthrough;       // when solvable: the keys of each pass
    bool outofmemory = false;                // when unknown: the memory cap was reached, not the time
    std::string failure;                     // when failed: what went wrong
};

// What the editor's searches may spend: 10 processor seconds and 512 MB.
SearchLimits editorsearchlimits();

// The text searched for a level: a set of the level and a copy of it after
// it, so that the level is not the set's closing screen, whose Exit ends
// nothing.
std::string searchtext(const DrawnLevel& level);

class BackgroundSearch {
public:
    explicit BackgroundSearch(const SearchLimits& limits = editorsearchlimits());
    ~BackgroundSearch();
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    // Stops any search under way and starts one of level 0 of the set in
    // text. False (and the verdict Failed) if no child could be started.
    bool start(const std::string& text);

    // Kills the search under way, if any, and reaps it; the verdict is None.
    void stop();

    // Reads what the child has written so far, without waiting; reaps it
    // once it has ended. True if the verdict changed.
    bool poll();

    // Waits until the search under way has ended (for the tests and tools).
    void wait();

    const LevelVerdict& verdict() const { return found; }
    bool running() const { return child > 0; }
    pid_t pid() const { return child; }

private:
    void take(const std::string& line);
    void ended(int status);

    SearchLimits limits;
    pid_t child = -1;
    int from = -1;                           // the pipe's end the child writes to
    std::string pending;                     // what came after the last whole line
    bool last = false;                       // the child's last line came
    LevelVerdict found;
};
