// Rooms: one, and shafts, side rooms and lofts joined to it, with ledges
// inside; walls wherever a room ends; then grates, hazards and a spawner as
// the wish has them (now and then when it does not), the Start on a floor,
// and the Exit on a floor the Start cannot walk or fall to.
#include "generator/rooms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// Open cells lie off the border, so that the walls around them fit.
constexpr int lo = 1, hi = levelsize - 2;

// Rooms made at most for one candidate.
constexpr int roomtries = 400;

using Area = bool[levelsize][levelsize];

void carve(Area& open, int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, lo);
    y0 = std::max(y0, lo);
    x1 = std::min(x1, hi);
    y1 = std::min(y1, hi);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            open[y][x] = true;
}

bool passable(int tile)
{
    return tile == Open || tile == Exit || tile == Hazard || tile == Start || tile == SpawnerLeft ||
           tile == SpawnerRight;
}

// How big the rooms of each difficulty are: the main room's width and
// height, and at most how many rooms join it and how many ledges are put in.
struct Size {
    int wlo, whi, hlo, hhi, extras, ledges;
};
constexpr Size sizes[difficultycount] = {
    {6, 11, 4, 8, 1, 2},
    {8, 15, 5, 11, 2, 3},
    {8, 15, 6, 12, 3, 6},
};

struct Cell {
    int x, y;
};

// The cells holding `tile` that something could stand on: a cell below
// that holds it up.
std::vector<Cell> floors(const Cells& c, int tile)
{
    std::vector<Cell> found;
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x)
            if (c[y][x] == tile && !passable(c[y + 1][x]))
                found.push_back(Cell{x, y});
    return found;
}

std::vector<Cell> cellsof(const Cells& c, int tile)
{
    std::vector<Cell> found;
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x)
            if (c[y][x] == tile)
                found.push_back(Cell{x, y});
    return found;
}

template <class List>
Cell any(Dice& dice, const List& list)
{
    return list[dice.below(uint32_t(list.size()))];
}

} // namespace

void walkable(const Cells& c, int x, int y, bool (&reach)[levelsize][levelsize])
{
    for (auto& row : reach)
        for (bool& r : row)
            r = false;
    std::vector<Cell> work{Cell{x, y}};
    reach[y][x] = true;
    const auto visit = [&](int vx, int vy) {
        if (passable(c[vy][vx]) && c[vy][vx] != Hazard && !reach[vy][vx]) {
            reach[vy][vx] = true;
            work.push_back(Cell{vx, vy});
        }
    };
    while (!work.empty()) {
        const Cell at = work.back();
        work.pop_back();
        // A pass falls a cell and then walks, or walks on the ground.
        const int fall = passable(c[at.y + 1][at.x]) ? 1 : 0;
        const int wy = at.y + fall;
        if (fall)
            visit(at.x, wy);
        for (int dx : {-1, 1})
            if (passable(c[wy][at.x + dx]))
                visit(at.x + dx, wy);
    }
}

namespace {

// Breadth first by jumps, walking and falling for nothing: the cells a
// walk or fall reaches go to the front, those a jump reaches to the back.
// A jump may carry the player on `carried` cells out of its port (not
// down: that is a fall).
void jumpsfrom(const Cells& c, int x, int y, bool grates, int carried, int (&hops)[levelsize][levelsize])
{
    for (auto& row : hops)
        for (int& h : row)
            h = unreachable;
    std::deque<Cell> work{Cell{x, y}};
    hops[y][x] = 0;
    const auto reach = [&](int rx, int ry, int h, bool jump) {
        if (hops[ry][rx] <= h)
            return;
        hops[ry][rx] = h;
        if (jump)
            work.push_back(Cell{rx, ry});
        else
            work.push_front(Cell{rx, ry});
    };
    const auto stands = [&](int sx, int sy) { return passable(c[sy][sx]) && c[sy][sx] != Hazard; };
    // The Wall at the end of the line from each cell each way, as the
    // cell before it (-1: none), worked out once from the cell beside.
    int end[4][levelsize][levelsize];
    const auto stops = [&](int x, int y) { return c[y][x] == Wall || (!grates && c[y][x] == Grate); };
    for (int a = 0; a < levelsize; ++a)
        for (int b = 0; b < levelsize; ++b) {
            const int up = a, down = levelsize - 1 - a, left = a, right = levelsize - 1 - a;
            end[Up][up][b] = up == 0 || stops(b, up - 1) ? (up > 0 && c[up - 1][b] == Wall ? up : -1)
                                                        : end[Up][up - 1][b];
            end[Down][down][b] = down == levelsize - 1 || stops(b, down + 1)
                                     ? (down < levelsize - 1 && c[down + 1][b] == Wall ? down : -1)
                                     : end[Down][down + 1][b];
            end[Left][b][left] = left == 0 || stops(left - 1, b) ? (left > 0 && c[b][left - 1] == Wall ? left : -1)
                                                              : end[Left][b][left - 1];
            end[Right][b][right] = right == levelsize - 1 || stops(right + 1, b)
                                       ? (right < levelsize - 1 && c[b][right + 1] == Wall ? right : -1)
                                       : end[Right][b][right + 1];
        }
    while (!work.empty()) {
        const Cell at = work.front();
        work.pop_front();
        const int h = hops[at.y][at.x];
        // A pass falls a cell and then walks, or walks on the ground.
        const bool falls = passable(c[at.y + 1][at.x]);
        const int wy = at.y + (falls ? 1 : 0);
        if (falls && stands(at.x, wy))
            reach(at.x, wy, h, false);
        for (int dx : {-1, 1})
            if (stands(at.x + dx, wy))
                reach(at.x + dx, wy, h, false);
        for (int d = 0; d < 4; ++d) {
            // The beam starts beside the player, so the player's own cell
            // does not stop it.
            const int nx = at.x + stepx[d], ny = at.y + stepy[d];
            if (c[ny][nx] == Wall) {
                reach(at.x, at.y, h + 1, true);
                continue;
            }
            if (stops(nx, ny))
                continue;
            const int along = end[d][ny][nx];
            if (along < 0)
                continue;
            int ex = d == Left || d == Right ? along : nx, ey = d == Up || d == Down ? along : ny;
            reach(ex, ey, h + 1, true);
            // The pass that jumps walks on from the port.
            for (int dx : {-1, 1})
                if (stands(ex + dx, ey))
                    reach(ex + dx, ey, h + 1, true);
            // Out of the port the other way, flying.
            if (d == Up)
                continue;
            for (int k = 0; k < carried; ++k) {
                ex -= stepx[d];
                ey -= stepy[d];
                if (!stands(ex, ey))
                    break;
                reach(ex, ey, h + 1, true);
            }
        }
    }
}

} // namespace

void jumps(const Cells& c, int x, int y, bool grates, bool flight, int (&hops)[levelsize][levelsize])
{
    jumpsfrom(c, x, y, grates, 0, hops);
    if (!flight)
        return;
    // The longest fall onto a Wall, which a port can take, from a cell
    // reached: so much momentum a port gives back, less one for the pass.
    int longest = 0;
    for (int fy = lo; fy <= hi; ++fy)
        for (int fx = lo; fx <= hi; ++fx) {
            if (hops[fy][fx] == unreachable)
                continue;
            int fall = 0;
            while (passable(c[fy + fall + 1][fx]))
                ++fall;
            if (c[fy + fall + 1][fx] == Wall)
                longest = std::max(longest, fall);
        }
    jumpsfrom(c, x, y, grates, std::min(longest, 7) - 1, hops);
}

namespace {

bool makeonce(Dice& dice, const Wish& wish, Cells& c)
{
    const Size& s = sizes[wish.difficulty];
    Area open{};
    const int w = dice.between(s.wlo, s.whi), h = dice.between(s.hlo, s.hhi);
    const int x0 = dice.between(lo, hi - w + 1), y0 = dice.between(lo, hi - h + 1);
    const int x1 = x0 + w - 1, y1 = y0 + h - 1;
    carve(open, x0, y0, x1, y1);

    const int extras = dice.between(0, s.extras);
    for (int e = 0; e < extras; ++e) {
        switch (dice.below(3)) {
        case 0: {
            // A shaft up from the ceiling or down from the floor.
            const int sw = dice.between(1, 3), sh = dice.between(3, 9), sx = dice.between(x0, x1 - sw + 1);
            if (dice.chance(50))
                carve(open, sx, y0 - sh, sx + sw - 1, y0 - 1);
            else
                carve(open, sx, y1 + 1, sx + sw - 1, y1 + sh);
            break;
        }
        case 1: {
            // A room beside, sharing some rows.
            const int rw = dice.between(2, 7), rh = dice.between(2, 8);
            const int ry1 = dice.between(y0, y1 + rh - 1), ry0 = ry1 - rh + 1;
            if (dice.chance(50))
                carve(open, x0 - rw, ry0, x0 - 1, ry1);
            else
                carve(open, x1 + 1, ry0, x1 + rw, ry1);
            break;
        }
        default: {
            // A loft above, over a floor with a hole at one end.
            const int rw = dice.between(3, 8), rh = dice.between(2, 5);
            const int rx0 = dice.between(x0 - 2, x1 - 1), ry1 = y0 - 2;
            if (ry1 - rh + 1 < lo)
                break;
            carve(open, rx0, ry1 - rh + 1, rx0 + rw - 1, ry1);
            const int gx = std::clamp(dice.chance(50) ? rx0 : rx0 + rw - 1, std::max(x0, lo), std::min(x1, hi));
            open[y0 - 1][gx] = true;
            break;
        }
        }
    }

    // Ledges and pillars: runs of open cells walled up.
    const int ledges = dice.between(wish.difficulty == Easy ? 0 : 1, s.ledges);
    for (int l = 0; l < ledges; ++l) {
        std::vector<Cell> cells;
        for (int y = lo; y <= hi; ++y)
            for (int x = lo; x <= hi; ++x)
                if (open[y][x])
                    cells.push_back(Cell{x, y});
        Cell at = any(dice, cells);
        const bool across = dice.chance(75);
        const int length = across ? dice.between(2, 6) : dice.between(2, 4);
        const int dx = across ? (dice.chance(50) ? 1 : -1) : 0, dy = across ? 0 : 1;
        for (int i = 0; i < length && at.x >= lo && at.x <= hi && at.y <= hi && open[at.y][at.x]; ++i) {
            open[at.y][at.x] = false;
            at.x += dx;
            at.y += dy;
        }
    }

    // Walls round every open cell.
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            bool near = false;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, levelsize - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, levelsize - 1); ++nx)
                    near = near || open[ny][nx];
            c[y][x] = open[y][x] ? Open : near ? Wall : Void;
        }

    // Grates across the main room, a wall of them or a floor. A floor of
    // grates makes flights: the ports above it drop nobody below.
    const bool flight = (wish.needs & NeedFlight) != 0;
    if ((wish.needs & NeedGrates) || flight || dice.chance(8)) {
        if (dice.chance(flight ? 10 : 60) && w >= 5) {
            const int gx = dice.between(x0 + 2, x1 - 2);
            for (int y = y0; y <= y1; ++y)
                if (c[y][gx] == Open)
                    c[y][gx] = Grate;
        } else if (h >= 4) {
            const int gy = dice.between(y0 + 2, y1 - 1);
            for (int x = x0; x <= x1; ++x)
                if (c[gy][x] == Open)
                    c[gy][x] = Grate;
        }
    }

    // Hazards on floors, in runs.
    if ((wish.needs & NeedHazards) || dice.chance(10)) {
        const int runs = dice.between(1, 2);
        for (int r = 0; r < runs; ++r) {
            const std::vector<Cell> ground = floors(c, Open);
            if (ground.empty())
                break;
            Cell at = any(dice, ground);
            const int length = dice.between(1, 4);
            for (int i = 0; i < length && c[at.y][at.x] == Open && !passable(c[at.y + 1][at.x]); ++i, ++at.x)
                c[at.y][at.x] = Hazard;
        }
    }

    // A spawner anywhere, for a boulder to fall and roll from (one that
    // must come and go is put in with the Exit).
    if (!(wish.needs & NeedSpawner) && ((wish.needs & NeedBoulder) || dice.chance(5))) {
        const std::vector<Cell> places = cellsof(c, Open);
        if (places.empty())
            return false;
        const Cell at = any(dice, places);
        c[at.y][at.x] = dice.chance(50) ? SpawnerLeft : SpawnerRight;
    }

    const std::vector<Cell> ground = floors(c, Open);
    if (ground.empty())
        return false;
    const Cell start = any(dice, ground);
    c[start.y][start.x] = Start;

    // The Exit on a floor the Start cannot walk to: as many jumps away as
    // the difficulty asks, or as near that as there is. For a flight, where
    // only a flight leads; for grates, where a beam through a grate is
    // needed to jump.
    int hops[levelsize][levelsize], other[levelsize][levelsize];
    if (flight) {
        // Rooms where every floor can be reached without a flight are
        // given up before the flights are worked out.
        jumps(c, start.x, start.y, true, false, other);
        bool out = false;
        for (const Cell& f : floors(c, Open))
            out = out || other[f.y][f.x] == unreachable;
        if (!out)
            return false;
    } else if (wish.needs & NeedGrates) {
        jumps(c, start.x, start.y, false, false, other);
    }
    jumps(c, start.x, start.y, true, flight, hops);
    const int wanted = wish.difficulty + 1;
    std::vector<Cell> best;
    int nearest = unreachable + 1;
    for (const Cell& f : floors(c, Open)) {
        const int h = hops[f.y][f.x];
        if (h == 0 || h == unreachable)
            continue;
        if ((flight || (wish.needs & NeedGrates)) && other[f.y][f.x] != unreachable)
            continue;
        const int off = std::abs(std::min(h, wanted + 2) - wanted);
        if (off < nearest) {
            nearest = off;
            best.clear();
        }
        if (off == nearest)
            best.push_back(f);
    }
    if (best.empty())
        return false;
    const Cell exit = any(dice, best);
    c[exit.y][exit.x] = Exit;

    // The spawner that must come and go: on a floor every way to the exit
    // crosses (with a Wall there, no jumps lead to the exit).
    if (wish.needs & NeedSpawner) {
        std::vector<Cell> crossings;
        for (const Cell& f : floors(c, Open)) {
            Cells held;
            std::memcpy(held, c, sizeof held);
            held[f.y][f.x] = Wall;
            int barred[levelsize][levelsize];
            jumps(held, start.x, start.y, true, true, barred);
            if (barred[exit.y][exit.x] == unreachable)
                crossings.push_back(f);
        }
        if (crossings.empty())
            return false;
        const Cell at = any(dice, crossings);
        c[at.y][at.x] = dice.chance(50) ? SpawnerLeft : SpawnerRight;
    }
    return true;
}

} // namespace

bool makerooms(Dice& dice, const Wish& wish, Cells& c)
{
    // Rooms are cheap, searches are not: rooms are made again until they
    // have a place for the Exit that the wish asks for.
    for (int i = 0; i < roomtries; ++i)
        if (makeonce(dice, wish, c))
            return true;
    return false;
}

bool mutate(Dice& dice, const Cells& from, const std::vector<std::pair<int, int>>& way, Cells& c)
{
    std::memcpy(c, from, sizeof(Cells));
    switch (dice.below(7)) {
    case 0:
    case 1:
    case 2: {
        // A wall where the way goes, to bar it.
        std::vector<Cell> barred;
        for (const auto& [x, y] : way)
            if (c[y][x] == Open)
                barred.push_back(Cell{x, y});
        if (barred.empty())
            return false;
        const Cell at = any(dice, barred);
        c[at.y][at.x] = Wall;
        return true;
    }
    case 3: {
        // A run of wall put in.
        const std::vector<Cell> open = cellsof(c, Open);
        if (open.empty())
            return false;
        Cell at = any(dice, open);
        const bool across = dice.chance(60);
        const int length = dice.between(1, 3);
        for (int i = 0; i < length && c[at.y][at.x] == Open; ++i) {
            c[at.y][at.x] = Wall;
            at.x += across ? 1 : 0;
            at.y += across ? 0 : 1;
        }
        return true;
    }
    case 4: {
        // A wall inside the rooms taken out: one with no Void around it,
        // and none that holds the Start or the Exit up.
        std::vector<Cell> inside;
        for (const Cell& w : cellsof(c, Wall)) {
            bool enclosed = c[w.y - 1][w.x] != Start && c[w.y - 1][w.x] != Exit;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    enclosed = enclosed && c[w.y + dy][w.x + dx] != Void;
            if (enclosed)
                inside.push_back(w);
        }
        if (inside.empty())
            return false;
        const Cell at = any(dice, inside);
        c[at.y][at.x] = Open;
        return true;
    }
    case 5: {
        // The exit moved to another floor.
        const std::vector<Cell> ground = floors(c, Open);
        const std::vector<Cell> exits = cellsof(c, Exit);
        if (ground.empty() || exits.empty())
            return false;
        const Cell to = any(dice, ground);
        c[exits[0].y][exits[0].x] = Open;
        c[to.y][to.x] = Exit;
        return true;
    }
    default: {
        // A hazard on a floor beside the way, for a step the wrong way.
        std::vector<Cell> beside;
        for (const auto& [x, y] : way)
            for (int dx : {-1, 1})
                if (c[y][x + dx] == Open && !passable(c[y + 1][x + dx]))
                    beside.push_back(Cell{x + dx, y});
        if (beside.empty())
            return false;
        const Cell at = any(dice, beside);
        c[at.y][at.x] = Hazard;
        return true;
    }
    }
}

bool bar(Dice& dice, const Cells& from, const std::vector<std::pair<int, int>>& other,
         const std::vector<std::pair<int, int>>& way, int tile, Cells& c)
{
    std::memcpy(c, from, sizeof(Cells));
    std::vector<Cell> offway, onway;
    for (const auto& [x, y] : other) {
        if (c[y][x] != Open || (tile == Hazard && passable(c[y + 1][x])))
            continue;
        const bool ours = std::find(way.begin(), way.end(), std::make_pair(x, y)) != way.end();
        (ours ? onway : offway).push_back(Cell{x, y});
    }
    const std::vector<Cell>& places = offway.empty() ? onway : offway;
    if (places.empty())
        return false;
    const Cell at = any(dice, places);
    c[at.y][at.x] = tile;
    return true;
}
