// The whole game, saved and put back.
#include "rules/savedgame.h"

#include <cstring>

long displayowner;

SavedGame savegame()
{
    // The vector gets its full size here because memcpy writes straight into its storage, and
    // restoregame() copies the same number of bytes back out of it.
    SavedGame saved{gamestate, passevents, setinplay(), std::vector<int>(displaysize * displaysize), displayowner};
    std::memcpy(saved.grid.data(), display, sizeof display);
    return saved;
}

void restoregame(const SavedGame& saved)
{
    gamestate = saved.state;
    passevents = saved.events;
    putsetinplay(saved.set);
    std::memcpy(display, saved.grid.data(), sizeof display);
    displayowner = saved.gridowner;
}
