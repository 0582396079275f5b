// A search of the solver in a child process while the game goes on: the
// level editor's verdict on the level being drawn, and a hint from where the
// player stands. The child is a copy of the game as it was when the search
// began; it runs the search it is given (src/solver), writes its progress
// and its verdict on a pipe, and ends, touching nothing of the library or
// the screen. A new search, or stop(), kills the one under way and reaps it.
#pragma once

#include "solver/search.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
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
    };
    Kind kind = None;
    std::size_t states = 0;                  // states found (so far)
    int depth = 0;                           // passes searched so far
    std::vector<unsigned> walkthrough;       // when solvable: the keys of each pass
    bool outofmemory = false;                // when unknown: the memory ran out, not the time
    bool systemlimit = false;                // ... before the search's cap: a limit of the system's
    std::size_t memorylimit = 0;             // ... the limit in force then, in bytes (0: not known)
    std::string failure;                     // when failed: what went wrong
    int back = -1;                           // when not solvable from a state: the passes back to the
                                             // nearest one from which it is (-1: none, or not asked)
};

// The verdict a search came to.
SearchVerdict verdictof(const SearchResult& r);

// What a child runs: a search, which reports its progress to the callback
// it is given. It may throw (SearchError): the verdict is Failed then.
using SearchJob = std::function<SearchVerdict(const ProgressCallback& progress)>;

class BackgroundSearch {
public:
    // A child may take as much memory as the limits let its search have.
    explicit BackgroundSearch(const SearchLimits& limits);
    ~BackgroundSearch();
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    // Stops any search under way and starts the job in a child. False (and
    // the verdict Failed) if no child could be started.
    bool start(const SearchJob& job);

    // Kills the search under way, if any, and reaps it; the verdict is None.
    void stop();

    // Reads what the child has written so far, without waiting; reaps it
    // once it has ended. True if the verdict changed.
    bool poll();

    // Waits until the search under way has ended (for the tests and tools).
    void wait();

    const SearchVerdict& verdict() const { return found; }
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
    SearchVerdict found;
};
