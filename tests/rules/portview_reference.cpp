#include "portview_reference.h"

namespace {

// One pass over the whole grid: every Empty cell c takes the code of
// m (c - from) + to, when that source lies in 1..119 and is not Empty.
// This is the yardstick, not the code under test: it is left out of the
// sanitizers' checks so that the sanitized tests, which run it on thousands
// of port pairs, stay quick.
#if defined(__GNUC__)
__attribute__((no_sanitize("address", "undefined")))
#endif
bool pass(displaygrid& grid, const int* m, int fromx, int fromy, int tox, int toy)
{
    bool filled = false;
    for (int x = 0; x < displaysize; ++x) {
        // The source of (x, 0); each step down the column moves it by (m2, m3).
        const int dx = x - fromx;
        int u = m[0] * dx - m[2] * fromy + tox;
        int v = m[1] * dx - m[3] * fromy + toy;
        for (int y = 0; y < displaysize; ++y, u += m[2], v += m[3]) {
            if (grid[x][y] != Empty)
                continue;
            if (u < 1 || u > displaysize - 1 || v < 1 || v > displaysize - 1)
                continue;
            const int code = grid[u][v];
            if (code == Empty)
                continue;
            grid[x][y] = code == Wall ? WallSeen : code;
            filled = true;
        }
    }
    return filled;
}

} // namespace

int referenceportview(displaygrid& grid)
{
    const int ax = pax + displayorigin, ay = pay + displayorigin;
    const int bx = pbx + displayorigin, by = pby + displayorigin;
    int sweeps = 0;
    bool filled = true;
    while (filled) {
        ++sweeps;
        filled = pass(grid, reflects[pbdir][padir], ax, ay, bx, by);
        filled = pass(grid, reflects[padir][pbdir], bx, by, ax, ay) || filled;
    }
    return sweeps;
}

std::vector<Placement> beamplacements(int lvl)
{
    static const int dirx[4] = {0, 0, -1, 1}, diry[4] = {-1, 1, 0, 0};
    std::vector<Placement> found;
    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y)
            if (level[lvl][y][x] == Wall)
                for (int d = 0; d < 4; ++d) {
                    const int fx = x - dirx[d], fy = y - diry[d];
                    if (fx >= 0 && fx < levelsize && fy >= 0 && fy < levelsize && level[lvl][fy][fx] != Wall)
                        found.push_back(Placement{x, y, d});
                }
    return found;
}
