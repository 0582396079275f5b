// The search over the game's exact states.
//
// A state is every variable the tick reads, packed into one 64-bit word;
// variables read only behind a flag that is off are stored as 0, so states
// with equal futures are one state. The display is not state. A death goes
// back to the level's start inside the tick, as in the game.
//
// States are examined in order of passes so far plus a bound on the passes
// still needed that is never too high (A*): every state that could lie on a
// walkthrough shorter than the one found is examined, and no other state
// needs to be.
#include "solver/search.h"

#include "rules/display.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "rules/savedgame.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <new>
#include <queue>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// State encoding
// ---------------------------------------------------------------------------
//
// bits  0- 8 player cell (y * 20 + x)    bits 29    port A open
// bits  9-12 pm                          bits 30-38 port A cell  (0 when closed)
// bits 13-14 pmdir                       bits 39-40 port A dir   (0 when closed)
// bit  15    canfire                     bit  41    port B open
// bit  16    shooting                    bits 42-50 port B cell  (0 when closed)
// bits 17-25 beam cell (0 when no beam)  bits 51-52 port B dir   (0 when closed)
// bits 26-27 beam dir  (0 when no beam)  bits 53-61 boulder cell (0 without one)
// bit  28    scol      (0 when no beam)
// levelendtimer is always 0 in a stored state: the search stops at the exit.

using State = uint64_t;
constexpr State none = ~State(0);   // never a state: bits 62 and 63 are always 0

constexpr int cellcount = levelsize * levelsize;

// The column and row of each packed cell.
struct CellTable {
    int x[cellcount], y[cellcount];
};
constexpr CellTable makecells()
{
    CellTable t{};
    for (int c = 0; c < cellcount; ++c) {
        t.x[c] = c % levelsize;
        t.y[c] = c / levelsize;
    }
    return t;
}
constexpr CellTable cells = makecells();
constexpr const int* cellx = cells.x;
constexpr const int* celly = cells.y;

[[noreturn]] void outside(const char* what)
{
    throw SearchError("level " + std::to_string(curlevel) + ": " + what + " left the 20 x 20 grid");
}

inline State cell(int x, int y, const char* what)
{
    if (static_cast<unsigned>(x) >= levelsize || static_cast<unsigned>(y) >= levelsize)
        outside(what);
    return static_cast<State>(y * levelsize + x);
}

State encode()
{
    State k = cell(px, py, "the player") | State(pm) << 9 | State(pmdir) << 13 | State(canfire) << 15;
    if (shooting)
        k |= State(1) << 16 | cell(sx, sy, "the beam") << 17 | State(sdir) << 26 | State(scol) << 28;
    if (paon)
        k |= State(1) << 29 | cell(pax, pay, "port A") << 30 | State(padir) << 39;
    if (pbon)
        k |= State(1) << 41 | cell(pbx, pby, "port B") << 42 | State(pbdir) << 51;
    if (boulder)
        k |= cell(bx, by, "the boulder") << 53;
    return k;
}

// The level's constants (boulder, bsx, bsy, bdir, curlevel) are left as the
// level reset set them.
void decode(State k)
{
    int c = k & 511;
    px = cellx[c]; py = celly[c];
    pm = (k >> 9) & 15;
    pmdir = (k >> 13) & 3;
    canfire = (k >> 15) & 1;
    shooting = (k >> 16) & 1;
    c = (k >> 17) & 511;
    sx = cellx[c]; sy = celly[c];
    sdir = (k >> 26) & 3;
    scol = (k >> 28) & 1;
    paon = (k >> 29) & 1;
    c = (k >> 30) & 511;
    pax = cellx[c]; pay = celly[c];
    padir = (k >> 39) & 3;
    pbon = (k >> 41) & 1;
    c = (k >> 42) & 511;
    pbx = cellx[c]; pby = celly[c];
    pbdir = (k >> 51) & 3;
    if (boulder) {
        c = (k >> 53) & 511;
        bx = cellx[c]; by = celly[c];
    }
    levelendtimer = 0;
}

// Ports A and B are mirror images: swapping their cells, directions and open
// flags, the colour of the beam in flight and Left Shift in every later input
// gives a state with the same future, up to that swap. Only ports on one
// cell tell them apart (port A's cell is tested first), so those stay as
// they are. The search keeps one of each pair: the one whose port A field is
// the smaller. When the two fields are equal (both ports closed, most
// often) the swap changes the beam's colour alone, and the beam kept is A's.
//
// That is not quite so: a port opened on the other's cell makes one of the
// two futures, and its mirror image the other, and those differ. The pairs
// taken as one make the search twice as fast, and nearly always right; a
// search that cannot find its walkthrough again in the game is made again
// with every state as it is (SearchLimits::mirrored).
constexpr State portafield = State(0xfff) << 29, portbfield = State(0xfff) << 41;
constexpr State shootingbit = State(1) << 16, scolbit = State(1) << 28;

bool mirroring = true;                  // the search under way keeps one of each pair
unsigned allowedkeys = ~0u;             // the keys it may press
bool flightallowed = true;              // it may fly out of a port

inline State canonical(State k)
{
    if (!mirroring)
        return k;
    const State a = (k >> 29) & 0xfff, b = (k >> 41) & 0xfff;
    if (a == b)
        return k & ~scolbit;
    if (a < b || (a & b & 1 && ((a ^ b) & 0x3fe) == 0))
        return k;
    k = (k & ~(portafield | portbfield)) | b << 29 | a << 41;
    if (k & shootingbit)
        k ^= scolbit;
    return k;
}

// ---------------------------------------------------------------------------
// A bound on the passes still needed
// ---------------------------------------------------------------------------
//
// The passes a state needs to reach the exit in an easier game, worked out
// once per search from the level's cells. In the easier game:
//
// - Without a port, the player goes at most one cell a pass: it walks, falls
//   (and walks in the same pass), or is carried. It never goes up unless a
//   floor port flung it up with its momentum, at most 8 cells.
// - A beam runs straight along a line of cells that are not Wall until the
//   wall at its end, or through a port and on along the far port's line.
//   So a port can only ever open at an end of a line the player has fired
//   along, of a line the ports already open lie on, or of the beam's; and a
//   beam fired k cells from its wall opens its port k - 1 passes later.
// - A port that is open can be jumped through from anywhere, at once: the
//   other port, and being next to it, are forgotten. The player comes out
//   in the port's exit cell, or walks one cell from it in the same pass.
// - A death (on a Hazard, or by the boulder) puts the player at the start.
//
// Every move of the real game is a move of the easier one, so the easier
// game's answer is never more than the real one. A search that may not fly
// plays an easier game without flight: the player walks only on the
// ground, or in the pass it comes out of a port, and is never flung.

constexpr int flingcells = 8;                  // the most a floor port flings the player up
constexpr uint16_t unreachable = 0x7fff;       // the exit cannot be reached at all

struct Bound {
    uint16_t player[1 << 15];                  // by bits 0-14 of a state: cell, pm, pmdir
    uint16_t port[1 << 12];                    // by an open port's field: jumping through it
    uint16_t through[1 << 12];                 // by an open port's field: the far end of its line
    uint16_t beam[cellcount * 4];              // by the beam's cell and direction: where it opens a port

    // Never more than the passes the state needs to reach the exit.
    int operator()(State k) const
    {
        int h = player[k & 0x7fff];
        const State a = (k >> 29) & 0xfff, b = (k >> 41) & 0xfff;
        if (a & 1)
            h = std::min<int>(h, port[a]);
        if (b & 1)
            h = std::min<int>(h, port[b]);
        if (a & b & 1)
            h = std::min<int>(h, std::min(through[a], through[b]));
        if (k & shootingbit)
            h = std::min<int>(h, beam[((k >> 17) & 511) * 4 + ((k >> 26) & 3)]);
        return std::max(h, 1);
    }
};

// The player's place in the easier game: its cell, and how many cells up a
// fling may still carry it.
constexpr int flingstates = flingcells + 1;
constexpr int nodecount = cellcount * flingstates;
inline int node(int c, int fling) { return c * flingstates + fling; }

inline bool inside(int x, int y) { return static_cast<unsigned>(x) < levelsize && static_cast<unsigned>(y) < levelsize; }
inline bool wallat(int x, int y) { return level[curlevel][y][x] == Wall; }

// The wall that ends the line from (x, y) in direction d, and how many
// cells away it is; false when the line runs off the grid.
bool lineend(int x, int y, int d, int& wx, int& wy, int& cellsaway)
{
    cellsaway = 0;
    do {
        x += stepx[d];
        y += stepy[d];
        ++cellsaway;
        if (!inside(x, y))
            return false;
    } while (!wallat(x, y));
    wx = x;
    wy = y;
    return true;
}

constexpr int opposite[4] = {Down, Up, Right, Left};

class BoundMaker {
public:
    explicit BoundMaker(Bound& b) : bound(b) {}

    void make()
    {
        links();
        passes();
        tables();
    }

private:
    struct Link {
        int to;
        int cost;
    };

    Bound& bound;
    std::vector<std::vector<Link>> back = std::vector<std::vector<Link>>(nodecount);  // the moves into each place
    std::vector<int> toexit, tohazard;        // passes from each place, without a death
    std::vector<int> total;                   // passes from each place, deaths counted

    void link(int from, int to, int cost) { back[to].push_back(Link{from, cost}); }

    // The places a jump through the port on Wall (wx, wy), opened by a beam
    // going d, comes out in, each with passes to the exit.
    template <class Each>
    void landings(int wx, int wy, int d, Each each) const
    {
        const int ex = wx - stepx[d], ey = wy - stepy[d];
        if (!inside(ex, ey))
            return;
        const int fling = d == Down && flightallowed ? flingcells : 0;
        each(node(ey * levelsize + ex, fling));
        for (int dx : {-1, +1})
            if (inside(ex + dx, ey) && canmove(ex + dx, ey))
                each(node(ey * levelsize + ex + dx, fling));
    }

    // Every move of the easier game, kept backwards for the search from
    // the exit.
    void links()
    {
        for (int c = 0; c < cellcount; ++c) {
            const int x = cellx[c], y = celly[c];
            if (wallat(x, y))
                continue;
            for (int fling = 0; fling < flingstates; ++fling) {
                const int from = node(c, fling);
                // Stay, walk, fall, fall and walk.
                link(from, node(c, 0), 1);
                const bool ground = flightallowed || !inside(x, y + 1) || !canmove(x, y + 1);
                for (int dy : {0, 1})
                    for (int dx : {-1, 0, 1})
                        if ((dx || dy) && (dy || ground) && inside(x + dx, y + dy) && canmove(x + dx, y + dy))
                            link(from, node((y + dy) * levelsize + x + dx, 0), 1);
                // Flung up.
                if (fling > 0 && inside(x, y - 1) && canmove(x, y - 1))
                    link(from, node(c - levelsize, fling - 1), 1);
                // Fire along each line, and jump as soon as the port opens.
                for (int d = 0; d < 4; ++d) {
                    int wx, wy, away;
                    if (lineend(x, y, d, wx, wy, away))
                        landings(wx, wy, d, [&](int to) { link(from, to, away); });
                }
            }
        }
    }

    // Passes from every place to the places in targets (0 there), backwards
    // over the moves.
    std::vector<int> passesto(const std::vector<int>& targets) const
    {
        std::vector<int> d(nodecount, unreachable);
        using Item = std::pair<int, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        for (int t : targets) {
            d[t] = 0;
            queue.push({0, t});
        }
        while (!queue.empty()) {
            const auto [dist, at] = queue.top();
            queue.pop();
            if (dist != d[at])
                continue;
            for (const Link& l : back[at])
                if (dist + l.cost < d[l.to]) {
                    d[l.to] = dist + l.cost;
                    queue.push({d[l.to], l.to});
                }
        }
        return d;
    }

    void passes()
    {
        std::vector<int> exits, hazards;
        int startx = -1, starty = -1;
        for (int c = 0; c < cellcount; ++c) {
            const int tile = level[curlevel][celly[c]][cellx[c]];
            for (int fling = 0; fling < flingstates; ++fling) {
                // On the closing screen the Exit ends nothing.
                if (tile == Exit && exitends(curlevel))
                    exits.push_back(node(c, fling));
                if (tile == Hazard)
                    hazards.push_back(node(c, fling));
            }
        }
        // Scanned as the level reset scans: x outer, y inner, the last kept.
        bool hasboulder = false;
        for (int x = 0; x < levelsize; ++x)
            for (int y = 0; y < levelsize; ++y) {
                const int tile = level[curlevel][y][x];
                if (tile == Start) {
                    startx = x;
                    starty = y;
                }
                hasboulder |= tile == SpawnerLeft || tile == SpawnerRight;
            }
        toexit = passesto(exits);
        tohazard = passesto(hazards);
        // After a death the player is at the start, or one move from it,
        // when the pass ends.
        int afterdeath = unreachable;
        if (startx >= 0) {
            const int start = starty * levelsize + startx;
            afterdeath = toexit[node(start, 0)];
            for (int dy : {0, 1})
                for (int dx : {-1, 0, 1})
                    if (inside(startx + dx, starty + dy) && canmove(startx + dx, starty + dy))
                        afterdeath = std::min(afterdeath, toexit[node((starty + dy) * levelsize + startx + dx, 0)]);
        }
        // One death at most: after a second the player is where the first
        // left it, later. The boulder may kill the player anywhere, in the
        // next pass.
        total.assign(nodecount, unreachable);
        for (int n = 0; n < nodecount; ++n) {
            const int dying = hasboulder ? 0 : tohazard[n];
            total[n] = std::min<int>(toexit[n], std::min<int>(unreachable, dying + 1 + afterdeath));
        }
    }

    // The least passes through a port on Wall (wx, wy) opened by a beam
    // going d: the jump, then the rest.
    int jump(int wx, int wy, int d) const
    {
        int best = unreachable;
        landings(wx, wy, d, [&](int to) { best = std::min(best, total[to]); });
        return std::min<int>(unreachable, 1 + best);
    }

    void tables()
    {
        for (int k = 0; k < (1 << 15); ++k) {
            const int c = k & 511, m = (k >> 9) & 15, dir = (k >> 13) & 3;
            if (c >= cellcount) {
                bound.player[k] = unreachable;
                continue;
            }
            // Momentum up carries the player up to m cells.
            const int fling = dir == Up ? std::min(m, flingcells) : 0;
            bound.player[k] = static_cast<uint16_t>(total[node(c, fling)]);
        }
        for (int field = 0; field < (1 << 12); ++field) {
            const int c = (field >> 1) & 511, d = (field >> 10) & 3;
            bound.port[field] = bound.through[field] = 1;   // a port off the walls: nothing known
            if (!(field & 1) || c >= cellcount || !wallat(cellx[c], celly[c]))
                continue;
            bound.port[field] = static_cast<uint16_t>(jump(cellx[c], celly[c], d));
            // A beam into the other port comes out of this one going back
            // along its line, and may open a port at the line's far end.
            int wx, wy, away;
            const int ex = cellx[c] - stepx[d], ey = celly[c] - stepy[d];
            bound.through[field] = inside(ex, ey) && lineend(ex, ey, opposite[d], wx, wy, away)
                ? static_cast<uint16_t>(jump(wx, wy, opposite[d]))
                : unreachable;
        }
        for (int c = 0; c < cellcount; ++c)
            for (int d = 0; d < 4; ++d) {
                // The beam reaches its wall in `away` passes and opens a port
                // there; the jump comes a pass later at the earliest.
                int wx, wy, away;
                bound.beam[c * 4 + d] = lineend(cellx[c], celly[c], d, wx, wy, away)
                    ? static_cast<uint16_t>(std::min<int>(unreachable, away + jump(wx, wy, d)))
                    : unreachable;
            }
    }
};

// ---------------------------------------------------------------------------
// Memory: the cap on the visited set and the lists of states
// ---------------------------------------------------------------------------

// Thrown where a growth would take the search past its memory cap, or a
// state found past its cap of states; the search ends there with "unknown".
struct OutOfMemory {};
struct OutOfStates {};

struct Memory {
    std::size_t cap = 0;                // 0: none
    std::size_t lists = 0;              // bytes held by the lists of states

    // Growing what holds `held` bytes by `more` would stay within the cap.
    void need(std::size_t held, std::size_t more) const
    {
        if (cap != 0 && held + more > cap)
            throw OutOfMemory{};
    }
};

// ---------------------------------------------------------------------------
// The visited set: open addressing on the packed states, linear probing.
// Each state keeps the fewest passes it was found in.
// ---------------------------------------------------------------------------

inline uint64_t mix(uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

#pragma pack(push, 1)
struct Slot {
    State state;
    uint16_t passes;
};
#pragma pack(pop)

constexpr uint16_t nopasses = 0xffff;   // a state not in the set, or one that leads nowhere

// A big array of slots that start empty, from mmap so that the kernel can
// back it with huge pages: the set is read at random, and with small pages
// the address translation costs as much as the read.
struct Slots {
    Slot* p = nullptr;
    size_t n = 0;

    explicit Slots(size_t count = 0) : n(count)
    {
        if (n == 0)
            return;
        void* m = mmap(nullptr, n * sizeof(Slot), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        madvise(m, n * sizeof(Slot), MADV_HUGEPAGE);
        p = static_cast<Slot*>(m);
        std::fill(p, p + n, Slot{none, nopasses});
    }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots() { release(); }
    void release()
    {
        if (p)
            munmap(p, n * sizeof(Slot));
        p = nullptr;
        n = 0;
    }
    void swap(Slots& o)
    {
        std::swap(p, o.p);
        std::swap(n, o.n);
    }
};

// The set grows by half, not by doubling: while it grows the old slots and
// the new are both held. A slot is picked from the hash by a multiply, which
// spreads it over any number of slots.
struct StateSet {
    Slots slots;
    size_t count = 0;
    Memory memory;

    void clear(size_t capacity, const Memory& cap)
    {
        slots.release();
        memory = cap;
        memory.need(memory.lists, capacity * sizeof(Slot));
        Slots fresh(capacity);
        slots.swap(fresh);
        count = 0;
    }

    std::size_t bytes() const { return slots.n * sizeof(Slot) + memory.lists; }

    // Room for n more without growing in between, so that slots fetched
    // ahead stay valid.
    void reserve(size_t n)
    {
        while ((count + n) * 4 > slots.n * 3)
            grow();
    }

    size_t home(uint64_t hash) const { return static_cast<size_t>((static_cast<unsigned __int128>(hash) * slots.n) >> 64); }

    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots.p[home(hash)]); }

    Slot* find(State k, uint64_t hash) const
    {
        for (size_t i = home(hash);; i = i + 1 == slots.n ? 0 : i + 1)
            if (slots.p[i].state == k || slots.p[i].state == none)
                return &slots.p[i];
    }

    // The passes k was found in, or nopasses.
    unsigned passesof(State k) const { return slots.n ? find(k, mix(k))->passes : nopasses; }

    // Notes k as found in `passes`: true if it is new, or was found only in
    // more passes before. Call reserve() first.
    bool add(State k, uint64_t hash, unsigned passes)
    {
        Slot* s = find(k, hash);
        if (s->state == none) {
            s->state = k;
            s->passes = static_cast<uint16_t>(passes);
            ++count;
            return true;
        }
        if (s->passes <= passes)
            return false;
        s->passes = static_cast<uint16_t>(passes);
        return true;
    }

    // Notes that k, which is in the set, leads nowhere.
    void forget(State k) { find(k, mix(k))->passes = nopasses; }

    // Half as many slots again, every state put in again; the old slots and
    // the new are held together meanwhile.
    void grow()
    {
        const size_t more = slots.n + slots.n / 2;
        memory.need(bytes(), more * sizeof(Slot));
        Slots old(more);
        old.swap(slots);
        count = 0;
        for (size_t j = 0; j < old.n; ++j)
            if (old.p[j].state != none) {
                *find(old.p[j].state, mix(old.p[j].state)) = old.p[j];
                ++count;
            }
    }
};

// The visited set, kept from one search to the next.
StateSet seen;

// Makes room for one more state in each of the lists (all as long as the
// first), doubling them when they are full; the old and the new storage are
// held together while they are copied. Each state may hold `extra` bytes
// more elsewhere.
template <class First, class... List>
inline void roomforone(size_t extra, First& first, List&... lists)
{
    if (first.size() < first.capacity())
        return;
    const size_t n = std::max<size_t>(first.capacity() * 2, 1024);
    const size_t perstate = sizeof(typename First::value_type) + (sizeof(typename List::value_type) + ... + extra);
    seen.memory.need(seen.bytes(), n * perstate);
    first.reserve(n);
    (lists.reserve(n), ...);
    seen.memory.lists = n * perstate;
}

// ---------------------------------------------------------------------------
// One pass from a state, for every input that can matter
// ---------------------------------------------------------------------------

// The player's keys: Left and Right together walk right, then left.
constexpr unsigned walkkeys[4] = {0, InLeft, InRight, InLeft | InRight};
// The fire keys when the latch is set: W beats S beats A beats D, so one key
// stands for each direction; Left Shift matters only with a shot.
constexpr unsigned firekeys[9] = {
    0, InW, InS, InA, InD, InW | InShift, InS | InShift, InA | InShift, InD | InShift,
};

struct Child {
    State state;
    unsigned keys;
};
constexpr int maxchildren = 4 * 9 * 2;

// What the search under way may do (SearchLimits::keys and flight): each
// search sets them before it makes its bound or steps a state, and the
// walkthrough found is traced again under the same. Left Shift is never
// taken away: the search keeps a state or its mirror image, whichever port
// is called A in it.
void allow(const SearchLimits& limits)
{
    allowedkeys = limits.keys | InShift;
    flightallowed = limits.flight;
    mirroring = limits.mirrored;
}

// Runs the tick's stages from s once per input class and hands each
// resulting state to emit. Returns the keys of a pass that reaches the exit
// from s, or -1. R is not tried here: it leads to the level's start, the
// same from every state (see restartchildren).
//
// With goalonly, only the exit is looked for: no state is handed on.
template <bool goalonly = false, class Emit>
int expand(State s, Emit&& emit)
{
    decode(s);
    input = 0;
    // The objects' stage does not read the keys: run it once.
    tick<StageObjects>();
    const GameState early = savestate();

    State walked[4];
    int nwalked = 0;
    for (unsigned w : walkkeys) {
        if (w & ~allowedkeys)
            continue;
        if (w != 0)
            restorestate(early);
        input = w;
        tick<StageMove>();
        // Carried is flying: only a port's exit turns the momentum from Down.
        if (!flightallowed && pmdir != Down)
            continue;
        if (levelendtimer > 0)
            return static_cast<int>(w);
        if (goalonly)
            continue;
        const State mid = encode();
        bool again = false;
        for (int i = 0; i < nwalked; ++i)
            again |= walked[i] == mid;
        if (again)
            continue;
        walked[nwalked++] = mid;
        const GameState moved = savestate();

        // Without the latch a held fire key does nothing, and all fire keys up
        // set it. The state with the latch set is never worse than the same
        // state without it (it can always choose not to fire), so only the
        // keys up are tried.
        const int nfire = canfire ? 9 : 1;
        for (int f = 0; f < nfire; ++f) {
            if (firekeys[f] & ~allowedkeys)
                continue;
            if (f != 0)
                restorestate(moved);
            input = w | firekeys[f];
            tick<StageFire>();
            const State fired = encode();
            emit(Child{fired, input});
            // E closes whatever port is open; with none open it does nothing.
            if ((paon || pbon) && (allowedkeys & InE)) {
                input |= InE;
                tick<StageClose>();
                emit(Child{encode(), input});
            }
        }
    }
    return -1;
}

// R at the first pass: the level starts again, and the rest of the pass
// runs from its start, so the children are the start's with R held. Held
// at any later pass it gives the same states later, so only the first pass
// tries it. Returns the keys of a pass that reaches the exit, or -1.
template <class Emit>
int restartchildren(State levelstart, Emit&& emit)
{
    const int exitkeys = expand(levelstart, [&](const Child& c) { emit(Child{c.state, c.keys | InR}); });
    return exitkeys < 0 ? -1 : exitkeys | InR;
}

// The most passes a walkthrough may have: the passes of a state are kept in
// 16 bits.
constexpr int maxpasses = nopasses - 1;

// ---------------------------------------------------------------------------
// The lists of states waiting to be examined
// ---------------------------------------------------------------------------

// By bound (passes so far plus the bound on the passes still needed), then
// by passes so far: the least bound first, and among equal bounds the most
// passes first, which reaches the exit soonest once the bound is the
// walkthrough's length. A list emptied gives its memory back.
class Waiting {
public:
    void push(State k, int f, int g)
    {
        if (lists.size() <= size_t(f))
            lists.resize(f + 1);
        auto& byg = lists[f];
        if (byg.size() <= size_t(g))
            byg.resize(g + 1);
        std::vector<State>& list = byg[g];
        if (list.size() == list.capacity()) {
            const size_t more = std::max<size_t>(list.capacity(), 256);
            seen.memory.need(seen.bytes(), more * sizeof(State));
            list.reserve(list.capacity() + more);
            seen.memory.lists += more * sizeof(State);
        }
        list.push_back(k);
        if (f < atf || (f == atf && g > atg)) {
            atf = f;
            atg = g;
        }
    }

    // The next state, with its bound and passes; false when none is left.
    bool pop(State& k, int& f, int& g)
    {
        for (; atf < int(lists.size()); ++atf, atg = maxpasses) {
            auto& byg = lists[atf];
            for (atg = std::min(atg, int(byg.size()) - 1); atg >= 0; --atg) {
                std::vector<State>& list = byg[atg];
                if (list.empty())
                    continue;
                k = list.back();
                list.pop_back();
                if (list.empty()) {
                    seen.memory.lists -= list.capacity() * sizeof(State);
                    std::vector<State>().swap(list);
                }
                f = atf;
                g = atg;
                return true;
            }
        }
        return false;
    }

    void release()
    {
        for (auto& byg : lists)
            for (auto& list : byg)
                seen.memory.lists -= list.capacity() * sizeof(State);
        lists.clear();
    }

private:
    std::vector<std::vector<std::vector<State>>> lists;   // [f][g]
    int atf = 0, atg = 0;
};

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

// Processor time of this process: the machine is shared, and the figures
// should not depend on who else is busy.
double now()
{
    timespec t{};
#ifdef __EMSCRIPTEN__
    // A browser has no processor clock: there a search runs alone in a
    // worker of its own, and the time that passes is the worker's.
    clock_gettime(CLOCK_MONOTONIC, &t);
#else
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
#endif
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// How often the clock is read and progress reported: every this many states
// examined.
constexpr size_t checkevery = 4096;

// The keys of a walkthrough of `length` passes from start, found again among
// the states the search kept: depth first down the states whose passes are
// one more at each step and whose bound leaves room for the rest; a state
// that leads nowhere is forgotten, so that none is tried twice. False when
// there is none: the search kept mirror images that differ (see canonical).
bool walkthroughfrom(State start, State levelstart, int length, const Bound& bound, std::vector<unsigned>& keys)
{
    struct Step {
        State at;                       // as in the game, not the mirror image
        std::vector<Child> children;
        size_t next = 0;
    };
    std::vector<Step> path;
    keys.clear();
    const auto enter = [&](State s) {
        Step step;
        step.at = s;
        const int g = int(path.size());
        if (g + 1 < length) {
            const auto keep = [&](const Child& c) {
                const State k = canonical(c.state);
                if (seen.passesof(k) == unsigned(g + 1) && g + 1 + bound(k) <= length)
                    step.children.push_back(c);
            };
            expand(s, keep);
            if (g == 0 && levelstart != start)
                restartchildren(levelstart, keep);
        }
        path.push_back(std::move(step));
    };

    enter(start);
    while (!path.empty()) {
        Step& step = path.back();
        if (int(path.size()) == length) {
            int last = expand<true>(step.at, [](const Child&) {});
            if (last < 0 && length == 1 && levelstart != start)
                last = restartchildren(levelstart, [](const Child&) {});
            if (last >= 0) {
                keys.push_back(unsigned(last));
                return true;
            }
        } else if (step.next < step.children.size()) {
            const Child c = step.children[step.next++];
            keys.push_back(c.keys);
            enter(c.state);
            continue;
        }
        if (path.size() > 1)
            seen.forget(canonical(step.at));
        path.pop_back();
        if (!keys.empty())
            keys.pop_back();
    }
    return false;
}

// The shortest walkthrough from the state in play, which is left as it is
// only if the search ends normally; the caller keeps the game.
SearchResult search(const SearchLimits& limits, const ProgressCallback& progress)
{
    SearchResult r;
    const double t0 = now();
    const GameState from = savestate();
    const State start = encode();
    startfromlevel(from.curlevel);
    // Without R the level's start is reached only as any state is.
    const State levelstart = limits.restart ? encode() : start;
    restorestate(from);
    allow(limits);

    static Bound bound;
    BoundMaker(bound).make();

    Waiting waiting;
    int ruledout = 0;       // no walkthrough of this many passes or fewer
    int length = 0;         // of the walkthrough found
    bool outofbudget = false;
    size_t sincecheck = 0;
    Child children[2 * maxchildren];

    try {
        seen.clear(size_t(1) << 16, Memory{limits.bytes, 0});
        seen.reserve(1);
        const State first = canonical(start);
        seen.add(first, mix(first), 0);
        const int h0 = bound(first);
        if (h0 < unreachable)
            waiting.push(start, h0, 0);

        State s;
        int f, g;
        while (waiting.pop(s, f, g)) {
            if (seen.passesof(canonical(s)) != unsigned(g))
                continue;   // found again in fewer passes since
            ruledout = std::max(ruledout, f - 1);
            int nchildren = 0;
            const auto keep = [&](const Child& c) { children[nchildren++] = c; };
            int exitkeys = expand(s, keep);
            if (exitkeys < 0 && g == 0 && levelstart != start)
                exitkeys = restartchildren(levelstart, keep);
            if (exitkeys >= 0) {
                length = g + 1;
                break;
            }
            if (g + 1 > maxpasses)
                throw OutOfMemory{};
            // The set's slots are far apart in memory: all are asked for
            // before any is used.
            uint64_t hashes[2 * maxchildren];
            int bounds[2 * maxchildren];
            seen.reserve(nchildren);
            for (int c = 0; c < nchildren; ++c) {
                children[c].state = canonical(children[c].state);
                bounds[c] = bound(children[c].state);
                hashes[c] = mix(children[c].state);
                if (bounds[c] < unreachable)
                    seen.prefetch(hashes[c]);
            }
            for (int c = 0; c < nchildren; ++c) {
                if (bounds[c] >= unreachable)
                    continue;
                // At the cap a state not yet found ends the search.
                if (seen.count == limits.states && seen.passesof(children[c].state) == nopasses)
                    throw OutOfStates{};
                if (seen.add(children[c].state, hashes[c], g + 1))
                    waiting.push(children[c].state, g + 1 + bounds[c], g + 1);
            }
            if (++sincecheck == checkevery) {
                sincecheck = 0;
                if (progress)
                    progress(SearchProgress{seen.count, ruledout, seen.bytes()});
                if (now() - t0 > limits.seconds) {
                    outofbudget = true;
                    break;
                }
            }
        }
    } catch (const OutOfStates&) {
        outofbudget = true;
    } catch (const OutOfMemory&) {
        outofbudget = true;
        r.outofmemory = true;
    } catch (const std::bad_alloc&) {
        outofbudget = true;
        r.outofmemory = r.systemlimit = true;
    }
    waiting.release();

    r.states = seen.count;
    if (length > 0 && !walkthroughfrom(start, levelstart, length, bound, r.walkthrough)) {
        if (!mirroring)
            throw SearchError("level " + std::to_string(curlevel) + ": lost the walkthrough of " +
                              std::to_string(length) + " passes");
        // A port opened on the other's cell: the mirror images differ. The
        // search again with every state as it is, in what is left of the
        // budget.
        restorestate(from);
        SearchLimits exact = limits;
        exact.mirrored = false;
        exact.seconds = limits.seconds - (now() - t0);
        SearchResult again = search(exact, progress);
        again.states += r.states;
        again.seconds = now() - t0;
        return again;
    }
    if (length > 0) {
        r.verdict = Verdict::Solvable;
        r.depth = length;
    } else if (!outofbudget) {
        r.verdict = Verdict::NotSolvable;
        r.depth = ruledout;
    } else {
        r.depth = ruledout;
    }
    r.seconds = now() - t0;
    return r;
}

// Whether a state could be one of the game's on its level: its objects in
// the grid, its codes in range, and the level's own boulder.
void checkstate(const GameState& s)
{
    const auto bad = [&](const std::string& what) {
        throw SearchError("not a state of level " + std::to_string(s.curlevel) + ": " + what);
    };
    if (s.pm < 0 || s.pm > 8 || s.pmdir < Up || s.pmdir > Right || (s.pm == 0 && s.pmdir != Down))
        bad("momentum " + std::to_string(s.pm) + " in direction " + std::to_string(s.pmdir));
    if (s.shooting && (s.sdir < Up || s.sdir > Right))
        bad("beam direction " + std::to_string(s.sdir));
    if ((s.paon != 0 && s.paon != 1) || (s.pbon != 0 && s.pbon != 1) || (s.paon && (s.padir < Up || s.padir > Right)) ||
        (s.pbon && (s.pbdir < Up || s.pbdir > Right)))
        bad("a port's flag or direction");
    const GameState kept = savestate();
    startfromlevel(s.curlevel);
    const GameState reset = savestate();
    restorestate(kept);
    if (s.boulder != reset.boulder ||
        (s.boulder && (s.bdir != reset.bdir || s.bsx != reset.bsx || s.bsy != reset.bsy)))
        bad("the boulder is not the level's");
}

} // namespace

SearchResult searchfrom(const GameState& start, const SearchLimits& limits, const ProgressCallback& progress)
{
    SearchResult r;
    if (start.curlevel < 0 || start.curlevel >= levelcount)
        throw SearchError("no level " + std::to_string(start.curlevel) + " in the set");
    if (start.levelendtimer > 0) {
        // The exit is reached: the walkthrough is no pass at all.
        r.verdict = Verdict::Solvable;
        return r;
    }
    if (!hasexit(level[start.curlevel])) {
        r.verdict = Verdict::NoExit;
        return r;
    }
    const KeepGame kept;
    checkstate(start);
    restorestate(start);
    return search(limits, progress);
}

SearchResult breadthfirst(int n, const SearchLimits& limits, const ProgressCallback& progress)
{
    const GameState kept = savestate();
    startfromlevel(n);
    const GameState start = savestate();
    restorestate(kept);
    return searchfrom(start, limits, progress);
}

// ---------------------------------------------------------------------------
// Best-first, when the search for the shortest runs out of time
// ---------------------------------------------------------------------------

namespace {

// The keys of each pass of a walkthrough along a chain of stored states
// (each the canonical form of a successor of the one before), found again by
// stepping the real states: a stored state may be the mirror image of the
// one the game is in, and then Left Shift is the other way round.
std::vector<unsigned> keysalong(const std::vector<State>& chain, int n)
{
    std::vector<unsigned> keys;
    startfromlevel(n);
    State at = encode();
    for (size_t i = 1; i < chain.size(); ++i) {
        Child next{none, 0};
        expand(at, [&](const Child& c) {
            if (next.state == none && canonical(c.state) == chain[i])
                next = c;
        });
        if (next.state == none)
            throw SearchError("level " + std::to_string(n) + ": lost the walkthrough at pass " + std::to_string(i));
        keys.push_back(next.keys);
        at = next.state;
    }
    const int last = expand(at, [](const Child&) {});
    if (last < 0)
        throw SearchError("level " + std::to_string(n) + ": the walkthrough misses the exit");
    keys.push_back(static_cast<unsigned>(last));
    return keys;
}

// The states from the start (index 0) to goal, following the parents.
std::vector<State> chainto(size_t goal, const std::vector<State>& states, const std::vector<uint32_t>& parent)
{
    std::vector<State> chain;
    for (size_t i = goal;; i = parent[i]) {
        chain.push_back(states[i]);
        if (i == 0)
            break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Passes from each cell to the exit if the player could step to any of the
// eight neighbouring cells it can stand in, one per pass. Far more than the
// true distance is possible, so this only ranks states; it proves nothing.
std::vector<int> exitdistance()
{
    constexpr int far = 60;
    std::vector<int> d(cellcount, far);
    std::vector<int> queue;
    for (int c = 0; c < cellcount; ++c)
        if (level[curlevel][celly[c]][cellx[c]] == Exit) {
            d[c] = 0;
            queue.push_back(c);
        }
    for (size_t q = 0; q < queue.size(); ++q) {
        const int c = queue[q];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cellx[c] + dx, y = celly[c] + dy;
                if (x < 0 || y < 0 || x >= levelsize || y >= levelsize)
                    continue;
                const int e = y * levelsize + x;
                // From e the player steps into c, which must hold it; e itself
                // may be any cell a port puts the player in.
                if (d[e] == far && canmove(cellx[c], celly[c])) {
                    d[e] = d[c] + 1;
                    queue.push_back(e);
                }
            }
    }
    return d;
}

// The exit cell of the port in a 12-bit port field.
inline int portexit(State field)
{
    const int c = (field >> 1) & 511, d = (field >> 10) & 3;
    return (celly[c] - stepy[d]) * levelsize + cellx[c] - stepx[d];
}

// How far the state looks from the exit: the player's distance, or one pass
// more than the distance from a port's exit cell while both ports are open.
inline int estimate(State k, const std::vector<int>& d)
{
    int h = d[k & 511];
    const State a = (k >> 29) & 0xfff, b = (k >> 41) & 0xfff;
    if (a & b & 1)
        h = std::min(h, 1 + std::min(d[portexit(a)], d[portexit(b)]));
    return h;
}

} // namespace

// Weighted best-first: states in order of passes so far plus twice the
// estimate, the newest first among equals. The first walkthrough found is
// kept; it may not be the shortest.
SearchResult bestfirst(int n, const SearchLimits& limits, const ProgressCallback& progress)
{
    SearchResult r;
    if (!hasexit(level[n])) {
        r.verdict = Verdict::NoExit;
        return r;
    }
    const KeepGame kept;
    const double t0 = now();
    startfromlevel(n);
    allow(limits);
    const std::vector<int> d = exitdistance();
    constexpr int weight = 2;
    const State start = canonical(encode());

    std::vector<State> states;
    std::vector<uint32_t> parent;
    std::vector<uint16_t> passes;
    // Each state also waits in one of the open lists, once.
    std::vector<std::vector<uint32_t>> open(1);
    constexpr size_t openbytes = sizeof(uint32_t);
    size_t f = 0;    // no state is in a list before open[f]
    auto push = [&](uint32_t i) {
        const size_t key = passes[i] + weight * estimate(states[i], d);
        if (open.size() <= key)
            open.resize(key + 1);
        open[key].push_back(i);
        f = std::min(f, key);
    };

    bool found = false;
    size_t goal = 0, sincecheck = 0;
    Child children[maxchildren];
    try {
        seen.clear(size_t(1) << 20, Memory{limits.bytes, 0});
        roomforone(openbytes, states, parent, passes);
        states.push_back(start);
        parent.push_back(0);
        passes.push_back(0);
        seen.reserve(1);
        seen.add(start, mix(start), 0);
        push(0);
        for (;;) {
            while (f < open.size() && open[f].empty())
                ++f;
            if (f == open.size())
                break;
            const uint32_t i = open[f].back();
            open[f].pop_back();
            int nchildren = 0;
            if (expand(states[i], [&](const Child& c) { children[nchildren++] = c; }) >= 0) {
                found = true;
                goal = i;
                break;
            }
            uint64_t hashes[maxchildren];
            seen.reserve(nchildren);
            for (int c = 0; c < nchildren; ++c) {
                children[c].state = canonical(children[c].state);
                hashes[c] = mix(children[c].state);
                seen.prefetch(hashes[c]);
            }
            for (int c = 0; c < nchildren; ++c)
                if (seen.passesof(children[c].state) == nopasses &&
                    seen.add(children[c].state, hashes[c], passes[i] + 1u)) {
                    roomforone(openbytes, states, parent, passes);
                    states.push_back(children[c].state);
                    parent.push_back(i);
                    passes.push_back(static_cast<uint16_t>(passes[i] + 1));
                    push(static_cast<uint32_t>(states.size() - 1));
                }
            if (++sincecheck == checkevery) {
                sincecheck = 0;
                if (progress)
                    progress(SearchProgress{states.size(), passes[i], seen.bytes()});
                if (now() - t0 > limits.seconds)
                    break;
            }
        }
    } catch (const OutOfMemory&) {
        r.outofmemory = true;
    } catch (const std::bad_alloc&) {
        r.outofmemory = r.systemlimit = true;
    }
    r.states = states.size();
    if (found) {
        r.verdict = Verdict::Solvable;
        r.walkthrough = keysalong(chainto(goal, states, parent), n);
    }
    r.seconds = now() - t0;
    return r;
}

void releasesearchmemory()
{
    seen.slots.release();
    seen.count = 0;
}

SearchLimits editorsearchlimits()
{
    SearchLimits limits;
    limits.seconds = 10;
    limits.bytes = std::size_t(512) << 20;
    return limits;
}

SearchLimits hintlimits()
{
    SearchLimits limits = editorsearchlimits();
    limits.restart = false;
    return limits;
}
