// The player: deaths, falling, carried flight, walking and the exit.
#include "rules/game.h"

namespace {

bool onboulder() { return boulder && bx == px && by == py; }

bool isportcell(int x, int y)
{
    return bothportsopen() && ((x == pax && y == pay) || (x == pbx && y == pby));
}

// Walking sideways into a port works only when the port the player would
// leave by is not a floor port.
void walk(int dx)
{
    const int x = px + dx;
    if (canmove(x, py))
        px = x;
    else if (bothportsopen() && x == pax && py == pay && pbdir != Down)
        teleport(pbx, pby, pbdir);
    else if (bothportsopen() && x == pbx && py == pby && padir != Down)
        teleport(pax, pay, padir);
}

// Flight in the momentum direction: no falling and no walking meanwhile.
void carrystep()
{
    int x = px, y = py;
    switch (pmdir) {
    case Up: --y; break;
    case Left: --x; break;
    case Right: ++x; break;
    }
    if (canmove(x, y)) {
        px = x;
        py = y;
    } else if (!enterport(x, y, teleport)) {
        pm = 0;
        pmdir = Down;
    }
}

void fallstep()
{
    if (canmove(px, py + 1)) {
        ++py;
        pm += 2;
        if (pm > 8)
            pm = 8;
    } else if (!enterport(px, py + 1, teleport)) {
        pm = 0;
        pmdir = Down;
    }
}

} // namespace

void deathcheck()
{
    if (level[curlevel][py][px] == Hazard)
        die();
    else if (onboulder())
        die();
}

void playermove()
{
    const bool freebelow = canmove(px, py + 1) || isportcell(px, py + 1);
    if (freebelow && pmdir != Down) {
        carrystep();
        return;
    }
    fallstep();
    if (input & InRight)
        walk(+1);
    if (input & InLeft)
        walk(-1);
}

void momentumdecay()
{
    if (pm != 0) {
        --pm;
        if (pm == 0)
            pmdir = Down;
    }
}

void crushcheck()
{
    if (onboulder())
        die();
}

void exitcheck()
{
    if (level[curlevel][py][px] == Exit && exitends(curlevel)) {
        levelendtimer = levelendpause;
        notesound(SoundFinish);
        passevents.completed = true;
    }
}
