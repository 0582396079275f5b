// The solver's searches that the screens run while the game goes on: the
// level editor's verdict on the level being drawn, a hint from where the
// player stands, and a level made for the level select (the level of the
// day, a new level), which the solver proves. A question is plain data, so that a platform can run it
// wherever it likes (the desktop in a child process, a browser in a worker)
// with answer(); a searcher runs one question at a time.
#pragma once

#include "rules/game.h"
#include "solver/verdict.h"

#include <string>
#include <vector>

struct SearchQuestion {
    enum Kind {
        Level,                               // the shortest walkthrough of a level drawn
        Hint,                                // the shortest way on from a state of the set in play
        Make,                                // a level made by the generator
    };
    Kind kind = Level;
    // Level: the level as a level set of itself and a copy of it after it,
    // so that it is not the set's closing screen, whose Exit ends nothing.
    std::string levels;
    // Hint: the level's states up to now, from its beginning: the search is
    // from the last, and, when there is no way on from there, from earlier
    // ones, to tell how far back there is one.
    std::vector<GameState> history;
    // Make: what to make, as text, so that every platform hands it over as
    // it is: makeorder() gives it.
    std::string order;
};

// The order for a Make question: the level of the day of a date, or a new
// level from a seed at a difficulty (generator.h's Difficulty).
std::string dayorder(int year, int month, int day);
std::string neworder(unsigned long long seed, int difficulty);

// What each question may spend: the level editor's budget (a level made
// too), and a hint's.
SearchLimits limitsof(const SearchQuestion& question);

// Runs the search a question asks for, on the set in play (a hint's) or on
// a set of the level's own (a level's, which is left in play). May throw
// SearchError: the verdict is Failed then.
SearchVerdict answer(const SearchQuestion& question, const ProgressCallback& progress = {});

class Searcher {
public:
    virtual ~Searcher() = default;

    // Stops any search under way and starts one for the question. False
    // (and the verdict Failed) if it could not be started.
    virtual bool start(const SearchQuestion& question) = 0;
    // Stops the search under way, if any; the verdict is None.
    virtual void stop() = 0;
    // Takes what the search has come to so far, without waiting. True if
    // the verdict changed (its kind, or the states found).
    virtual bool poll() = 0;
    // Waits until the search under way has ended (for the tests and tools).
    virtual void wait() = 0;

    virtual const SearchVerdict& verdict() const = 0;
    virtual bool running() const = 0;
};
