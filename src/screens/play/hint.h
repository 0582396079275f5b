// A hint: the shortest way on from where the player stands, found by the
// solver in the background (screens/searcher.h) while the game goes on, shown as the cells the
// player would pass through and the keys of the next moves, and played in
// the demo viewer on request. When there is no way on from here (a boulder
// spent, say), it says how many steps back the nearest state with one is.
#pragma once

#include "screens/searcher.h"
#include "session/bindings.h"
#include "session/hintwords.h"
#include "session/session.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The search of a hint from the session's state now: the shortest way on;
// when there is none, the nearest state before it, back to the level's
// beginning, from which there is one (the states from which there is a way
// are those before some pass, for a way from a state is a way from the
// state before it too), found by halving.
SearchQuestion hintquestion(const Session& session);

class Hinter {
public:
    enum State { None, Searching, Found, Failed };

    // Starts looking from the session's position; stops any search under way.
    void start(const Session& session);
    void stop();
    // Takes what the search came to, without waiting; true if that changed
    // what the hint shows.
    bool poll();
    // Waits for the search under way (for the tests).
    void wait();

    State state() const;
    // Whether what was found tells the player of the way: a way on, or how
    // many steps back there is one (not a search that ran out of time).
    bool helps() const;
    std::size_t from() const { return askedat; }             // the position it was asked from
    const SearchVerdict& verdict() const;
    const std::vector<std::pair<int, int>>& path() const { return cells; }
    // The cue line's words for it, or "" when there is no hint.
    std::string cue(const Bindings& bindings) const;
    std::string cue(const KeyNamer& names) const;

private:
    void trace();                            // the way's cells, once found

    Searcher& searcher();                    // made when first asked for

    std::unique_ptr<Searcher> search;
    std::size_t askedat = 0;
    GameState asked{};
    std::vector<std::pair<int, int>> cells;
};
