// The beam: firing, flight, and the ports it opens and E closes.
#include "rules/game.h"

namespace {

void stopatboulder()
{
    if (shooting && boulder && sx == bx && sy == by)
        shooting = false;
}

} // namespace

void beamflight()
{
    stopatboulder();
    if (shooting) {
        switch (sdir) {
        case Up: --sy; break;
        case Down: ++sy; break;
        case Left: --sx; break;
        case Right: ++sx; break;
        }
        enterport(sx, sy, teleportbeam);
    }
    stopatboulder();
}

// One shot per press: after a shot (or a level reset) nothing fires until a
// tick has seen W, S, A and D all up.
void trigger()
{
    const bool up = input & InW, down = input & InS, left = input & InA, right = input & InD;
    if (!up && !down && !left && !right) {
        canfire = true;
        return;
    }
    if (!canfire)
        return;

    shooting = true;
    canfire = false;
    if (up) {
        sx = px; sy = py - 1; sdir = Up;
    } else if (down) {
        sx = px; sy = py + 1; sdir = Down;
    } else if (left) {
        sx = px - 1; sy = py; sdir = Left;
    } else {
        sx = px + 1; sy = py; sdir = Right;
    }
    scol = (input & InShift) != 0;
    notesound(SoundShoot);
}

void portopening()
{
    if (!shooting || level[curlevel][sy][sx] != Wall)
        return;
    shooting = false;
    if (scol) {
        pbx = sx; pby = sy; pbdir = sdir; pbon = 1;
    } else {
        pax = sx; pay = sy; padir = sdir; paon = 1;
    }
    notesound(SoundPort);
}

void portreset()
{
    if (input & InE) {
        paon = 0;
        pbon = 0;
    }
}
