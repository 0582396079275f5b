// The view through a pair of open ports.
//
// Every Empty display cell looks through the ports at a source cell: in the
// first pass of a sweep at M1 (c - A) + B, in the second at M2 (c - B) + A,
// where A and B are the ports' display cells and M2 is the inverse of M1.
// Sweeps repeat until one fills nothing; each sweep runs pass 1 then pass 2,
// visiting x outer and y inner, and a cell takes its source's code the first
// time it is visited with a non-Empty source (a Wall shows as WallSeen).
// Sources must lie in 1..119 on both axes; filled cells never change.
//
// The visiting order decides the picture, but most visits find nothing to
// do. So instead of rescanning the grid, each pass keeps the set of cells
// whose source is already filled, and visits only those, in scan order. When
// a cell is filled, the two cells that look at it (one per pass) become due:
// in the running pass if the scan has yet to reach them, else in the next
// sweep. The grid comes out exactly as the full sweeps would leave it.
#include "rules/display.h"

#include <cstdint>
#include <cstring>

// [first direction][second direction]: a 2 x 2 matrix m0, m1, m2, m3 that
// takes an offset (dx, dy) to (m0 dx + m2 dy, m1 dx + m3 dy). Entry [i][j]
// turns a step in direction j into the reverse of a step in direction i.
constexpr int reflects[4][4][4] = {
    {{1, 0, 0, -1}, {1, 0, 0, 1}, {0, -1, 1, 0}, {0, 1, -1, 0}},
    {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, -1, 0}, {0, -1, 1, 0}},
    {{0, 1, -1, 0}, {0, -1, 1, 0}, {-1, 0, 0, 1}, {1, 0, 0, 1}},
    {{0, -1, 1, 0}, {0, 1, -1, 0}, {1, 0, 0, 1}, {-1, 0, 0, 1}},
};

namespace {

// The second pass must undo the first: entry [j][i] is the inverse of [i][j].
constexpr bool inversepairs()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int* m = reflects[i][j];
            const int* n = reflects[j][i];
            if (n[0] * m[0] + n[2] * m[1] != 1 || n[1] * m[0] + n[3] * m[1] != 0 ||
                n[0] * m[2] + n[2] * m[3] != 0 || n[1] * m[2] + n[3] * m[3] != 1)
                return false;
        }
    return true;
}
static_assert(inversepairs(), "each pair of port view transforms must be inverses");

constexpr int cellcount = displaysize * displaysize;
constexpr int wordcount = (cellcount + 63) / 64;

// One pass's way of looking through the ports: cell c sees m (c - from) + to.
struct Look {
    int m0, m1, m2, m3;
    int fromx, fromy, tox, toy;
    void sees(int x, int y, int& u, int& v) const
    {
        const int dx = x - fromx, dy = y - fromy;
        u = m0 * dx + m2 * dy + tox;
        v = m1 * dx + m3 * dy + toy;
    }
};

Look makelook(const int* m, int fromx, int fromy, int tox, int toy)
{
    return Look{m[0], m[1], m[2], m[3], fromx, fromy, tox, toy};
}

bool indisplay(int x, int y) { return x >= 0 && x < displaysize && y >= 0 && y < displaysize; }
bool insource(int x, int y) { return x >= 1 && x < displaysize && y >= 1 && y < displaysize; }

// Cells due in each pass (0 and 1), in this sweep and in the next, as bit
// sets indexed by scan position x * 120 + y.
std::uint64_t dueset[2][2][wordcount];
std::uint64_t* due[2];
std::uint64_t* duenext[2];

int lowestbit(std::uint64_t bits)
{
#if defined(__GNUC__)
    return __builtin_ctzll(bits);
#else
    int n = 0;
    while (!(bits & 1)) {
        bits >>= 1;
        ++n;
    }
    return n;
#endif
}

void mark(std::uint64_t* set, int index) { set[index / 64] |= std::uint64_t{1} << (index % 64); }

bool anydue()
{
    for (int pass = 0; pass < 2; ++pass)
        for (int w = 0; w < wordcount; ++w)
            if (due[pass][w])
                return true;
    return false;
}

// The cell that looks at (x, y) in `pass` becomes due, unless it lies off
// the grid or is already filled. `running` and `at` say where the sweep is:
// the pass under way (or -1 before the first sweep) and its scan position.
void wake(const Look& watcher, int pass, int x, int y, int running, int at)
{
    int u, v;
    watcher.sees(x, y, u, v);
    if (!indisplay(u, v) || display[u][v] != Empty)
        return;
    const int index = u * displaysize + v;
    const bool later = running < pass || (running == pass && index > at);
    mark(later ? due[pass] : duenext[pass], index);
}

} // namespace

void portview()
{
    if (!paon || !pbon)
        return;
    const int ax = pax + displayorigin, ay = pay + displayorigin;
    const int bx = pbx + displayorigin, by = pby + displayorigin;
    // Where each pass looks, and its inverse: who looks at a given cell.
    const Look source[2] = {makelook(reflects[pbdir][padir], ax, ay, bx, by),
                            makelook(reflects[padir][pbdir], bx, by, ax, ay)};
    const Look& watcher0 = source[1];
    const Look& watcher1 = source[0];

    for (int pass = 0; pass < 2; ++pass) {
        due[pass] = dueset[pass][0];
        duenext[pass] = dueset[pass][1];
        std::memset(dueset[pass], 0, sizeof dueset[pass]);
    }

    for (int x = 1; x < displaysize; ++x)
        for (int y = 1; y < displaysize; ++y)
            if (display[x][y] != Empty) {
                wake(watcher0, 0, x, y, -1, 0);
                wake(watcher1, 1, x, y, -1, 0);
            }

    while (anydue()) {
        for (int pass = 0; pass < 2; ++pass) {
            std::uint64_t* set = due[pass];
            for (int w = 0; w < wordcount; ++w)
                while (const std::uint64_t bits = set[w]) {
                    set[w] = bits & (bits - 1);
                    const int index = w * 64 + lowestbit(bits);
                    const int x = index / displaysize, y = index % displaysize;
                    if (display[x][y] != Empty)
                        continue;    // the other pass got here first
                    int u, v;
                    source[pass].sees(x, y, u, v);
                    const int code = display[u][v];
                    display[x][y] = code == Wall ? WallSeen : code;
                    if (insource(x, y)) {
                        wake(watcher0, 0, x, y, pass, index);
                        wake(watcher1, 1, x, y, pass, index);
                    }
                }
        }
        for (int pass = 0; pass < 2; ++pass) {
            std::uint64_t* done = due[pass];
            due[pass] = duenext[pass];
            duenext[pass] = done;
        }
    }
}
