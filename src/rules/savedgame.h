// The whole game in one value: what the rules' globals hold between two
// passes. Everything that plays the game on the side (a session, drawing a
// level's picture, writing a demo's check lines, trying a run, searching)
// saves it first and puts it back after, here and nowhere else.
#pragma once

#include "rules/display.h"
#include "rules/game.h"

#include <vector>

struct SavedGame {
    GameState state;
    PassEvents events;
    SetInPlay set;
    std::vector<int> grid;                   // the display grid, [x][y] run together
    long gridowner;                          // whose frame it is (see displayowner)
};

SavedGame savegame();
void restoregame(const SavedGame& saved);

// Keeps the whole game for as long as it lives, and puts it back when it goes.
class KeepGame {
public:
    KeepGame() : saved(savegame()) {}
    ~KeepGame() { restoregame(saved); }
    KeepGame(const KeepGame&) = delete;
    KeepGame& operator=(const KeepGame&) = delete;

private:
    SavedGame saved;
};

// Which session's frame the display grid holds: a session's own number,
// or 0 when the grid was made by someone else (see Session::showgrid()).
extern long displayowner;
