// The search for the shortest walkthrough from a state of the game: over the
// game's exact states, stepped by the game's own tick stages, the states
// that could lie on a shorter walkthrough first (A*, with a bound on the
// passes still needed that is never too high). It searches a level of the
// set in play, and knows nothing of files, screens or the platform: `solve`
// runs it on every level, the level editor in a child process on the level
// being drawn.
#pragma once

#include "rules/game.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

enum class Verdict {
    Solvable,       // a walkthrough was found
    NotSolvable,    // every reachable state was examined, none reaches the exit
    Unknown,        // the budget was spent first
    NoExit,         // the level has no Exit cell: nothing to search
};

// What a search may spend, and what it may do. Memory is that of its
// visited set and its lists of states; a search that would grow them past
// the cap stops, as one out of time does. Processor seconds differ between
// machines and under load, and so does memory between builds; states do
// not: a search capped by states alone stops at the same state everywhere.
//
// A restricted search plays the same game with less: keys it never presses,
// or flights it never takes. When it finds no way where the full search
// does, the level needs what was taken away.
struct SearchLimits {
    double seconds = 120;               // processor seconds
    std::size_t bytes = 0;              // 0: no cap
    bool restart = true;                // R may start the level again (a hint looks for a way on without it)
    std::size_t states = 0;             // 0: no cap; else the search for the shortest never holds more states
    unsigned keys = ~0u;                // the keys it may press (In* bits; R is the restart's): no fire keys, no port.
                                        // Left Shift stays: port B is port A's mirror image, and a search holds one of the two
    bool flight = true;                 // false: no pass may leave the player carried out of a port (up, left or right)
    // A state and its mirror image (ports A and B swapped, and Left Shift)
    // searched as one: twice as fast, but not exact once a port opens on
    // the other's cell, which may make the verdict "not solvable" wrong.
    // A walkthrough found is always found again in the game (else the
    // search is made again with this off). Off: every state as it is.
    bool mirrored = true;
};

// What the level editor's verdict on a level may spend: 10 processor
// seconds and 512 MB.
SearchLimits editorsearchlimits();
// What each search of a hint may spend: as the level editor's verdict; and
// without R, for starting over is no way on from where the player stands.
SearchLimits hintlimits();

// Where a search has got to, handed to the progress callback every few
// thousand states.
struct SearchProgress {
    std::size_t states;                 // states found so far
    int depth;                          // no walkthrough is this short (rises as the search goes on)
    std::size_t bytes;                  // memory held by the visited set and the lists
};
using ProgressCallback = std::function<void(const SearchProgress&)>;

struct SearchResult {
    Verdict verdict = Verdict::Unknown;
    std::vector<unsigned> walkthrough;  // keys (In* bits) per pass; the last pass reaches the exit
    std::size_t states = 0;             // states found
    double seconds = 0;                 // processor seconds taken
    int depth = 0;                      // when solvable: the walkthrough's passes; else no walkthrough is this short
    bool outofmemory = false;           // unknown because the memory ran out
    bool systemlimit = false;           // it ran out before the cap: the system gave no more
};

// A fault of the search itself (a state outside the grid, a walkthrough that
// cannot be found again), never a verdict on the level.
struct SearchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The shortest walkthrough from `start`, a state of the level set in play
// (anywhere in a level: falling, a beam in flight, ports open, the boulder
// anywhere): solvable (and the shortest), not solvable, unknown, or no exit
// at once. A state in the pause after an exit is solvable at once, by a
// walkthrough of no passes. On the set's closing screen the Exit ends
// nothing, and no walkthrough is found. A state the game cannot be in (its
// momentum out of range, a boulder that is not the level's) is refused with
// a SearchError. The game is left exactly as it was: its state, the events
// of the last pass and the display grid.
SearchResult searchfrom(const GameState& start, const SearchLimits& limits, const ProgressCallback& progress = {});

// The shortest walkthrough of level n of the set in play: the search from
// the level's start, as startfromlevel(n) makes it.
SearchResult breadthfirst(int n, const SearchLimits& limits, const ProgressCallback& progress = {});

// Some walkthrough of level n, for a level too big to search for the shortest:
// states in order of passes so far plus twice a distance to the exit. Not
// necessarily the shortest; depth is not set.
SearchResult bestfirst(int n, const SearchLimits& limits, const ProgressCallback& progress = {});

// Lets go of the visited set kept from the last search.
void releasesearchmemory();
