// Tile rules and the level reset.
#include "rules/game.h"

bool canmove(int x, int y)
{
    switch (level[curlevel][y][x]) {
    case Open: case Exit: case Hazard: case Start: case SpawnerLeft: case SpawnerRight:
        return true;
    default:
        return false;
    }
}

void spawnboulder()
{
    bx = bsx;
    by = bsy;
}

// Both scans run x outer, y inner, and keep the last match.
void initlevel()
{
    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y)
            if (level[curlevel][y][x] == Start) {
                px = x;
                py = y;
            }

    paon = 0;
    pbon = 0;
    shooting = false;
    canfire = false;
    pm = 0;
    pmdir = Down;
    boulder = false;

    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y) {
            const int tile = level[curlevel][y][x];
            if (tile == SpawnerLeft || tile == SpawnerRight) {
                boulder = true;
                bsx = x;
                bsy = y;
                bdir = tile == SpawnerLeft ? -1 : +1;
            }
        }
    if (boulder)
        spawnboulder();

    levelendtimer = 0;
}

void startfromlevel(int n)
{
    restorestate(GameState{});
    curlevel = n;
    initlevel();
}

// R: the player gives up and starts the level again, without the death
// sound. Held, it keeps the level at its start.
void restart()
{
    if (input & InR) {
        initlevel();
        passevents.restarted = true;
    }
}

void die()
{
    initlevel();
    notesound(SoundDead);
    passevents.died = true;
}

// One pass of the pause after an exit; the last one starts the next level
// (the same again in a set of one level).
void countdown()
{
    --levelendtimer;
    if (levelendtimer <= 0) {
        if (curlevel < lastlevel)
            ++curlevel;
        initlevel();
        passevents.newlevel = true;
    }
}
