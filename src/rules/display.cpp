// The display grid. Each tick the grid is emptied, the level and its objects
// are written into it (last write wins), the port view may fill the space
// around the level, and the ports are marked in their colours.
#include "rules/display.h"

int display[displaysize][displaysize];

namespace {

void put(int x, int y, int code) { display[x + displayorigin][y + displayorigin] = code; }

} // namespace

void displayreset()
{
    for (int x = 0; x < displaysize; ++x)
        for (int y = 0; y < displaysize; ++y)
            display[x][y] = Empty;
}

void compose()
{
    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y) {
            const int tile = level[curlevel][y][x];
            if (tile > 0)
                put(x, y, tile == Start && curlevel < 1 ? Open : tile);
        }
    if (boulder)
        put(bx, by, Boulder);
    if (shooting)
        put(sx, sy, beamcolour[scol]);
    put(px, py, Player);
    if (paon && pbon) {
        put(pax, pay, PortSeen);
        put(pbx, pby, PortSeen);
    }
}

void portmarks()
{
    if (paon)
        put(pax, pay, PortA);
    if (pbon)
        put(pbx, pby, PortB);
}
