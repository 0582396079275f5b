// The boulder: one cell per tick at most. It takes a port below it first,
// falls before it rolls, enters a port beside it (on its rolling side only)
// when it can do neither, and goes back to its spawner when stuck.
#include "rules/game.h"

void boulderstep()
{
    if (!boulder)
        return;
    if (enterport(bx, by + 1, teleportboulder))
        return;
    const bool canfall = canmove(bx, by + 1);
    if (!canfall && canmove(bx + bdir, by))
        bx += bdir;
    else if (canfall)
        ++by;
    else if (!enterport(bx + bdir, by, teleportboulder)) {
        notesound(SoundBoulderDrop);
        spawnboulder();
    }
}
