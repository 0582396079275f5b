// Port exits. Whatever enters one open port leaves by the other: it is put in
// that port's exit cell, one step out of its Wall against the port's
// direction, and faces the exit direction (the reverse of the port's).
#include "rules/game.h"

namespace {

constexpr int reverse[4] = {Down, Up, Right, Left};

bool validdir(int d) { return d >= Up && d <= Right; }

} // namespace

void teleport(int x, int y, int d)
{
    if (!validdir(d))
        return;
    px = x - stepx[d];
    py = y - stepy[d];
    if (pm > 0)
        pmdir = reverse[d];
}

void teleportbeam(int x, int y, int d)
{
    if (!validdir(d))
        return;
    sx = x - stepx[d];
    sy = y - stepy[d];
    sdir = reverse[d];
}

// The boulder keeps its roll direction whichever way the exit faces.
void teleportboulder(int x, int y, int d)
{
    if (!validdir(d))
        return;
    bx = x - stepx[d];
    by = y - stepy[d];
}

bool bothportsopen() { return paon != 0 && pbon != 0; }

// The port entry test for a mover heading into (x, y): port A first, and a
// match of port A is final. Only a pair of open ports passes anything.
bool enterport(int x, int y, void (*exit)(int, int, int))
{
    if (bothportsopen() && x == pax && y == pay) {
        exit(pbx, pby, pbdir);
        return true;
    }
    if (bothportsopen() && x == pbx && y == pby) {
        exit(pax, pay, padir);
        return true;
    }
    return false;
}
