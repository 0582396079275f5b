// The one entry that runs a pass, for the game, its tools and its tests.
#include "pass.h"

void gamepass(unsigned keys)
{
    clearpassevents();
    input = keys;
    if (levelendtimer > 0)
        countdown();
    else
        tick();
}
