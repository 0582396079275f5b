// The search over the game's exact states.
//
// A state is every variable the tick reads, packed into one 64-bit word;
// variables read only behind a flag that is off are stored as 0, so states
// with equal futures are one state. The display is not state. A death goes
// back to the level's start inside the tick, as in the game.
#include "solver/search.h"

#include "rules/game.h"
#include "rules/pass.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <new>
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

// The column and row of each packed cell.
struct CellTable {
    int x[levelsize * levelsize], y[levelsize * levelsize];
};
constexpr CellTable makecells()
{
    CellTable t{};
    for (int c = 0; c < levelsize * levelsize; ++c) {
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
// the smaller.
constexpr State portafield = State(0xfff) << 29, portbfield = State(0xfff) << 41;

inline State canonical(State k)
{
    const State a = (k >> 29) & 0xfff, b = (k >> 41) & 0xfff;
    if (a <= b || (a & b & 1 && ((a ^ b) & 0x3fe) == 0))
        return k;
    k = (k & ~(portafield | portbfield)) | b << 29 | a << 41;
    if (k & State(1) << 16)
        k ^= State(1) << 28;
    return k;
}

// ---------------------------------------------------------------------------
// Memory: the cap on the visited set and the lists of states
// ---------------------------------------------------------------------------

// Thrown where a growth would take the search past its memory cap; the
// search ends there with "unknown".
struct OutOfMemory {};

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

// A big array of words that start as `none`, from mmap so that the kernel
// can back it with huge pages: the set is read at random, and with small
// pages the address translation costs as much as the read.
struct Slots {
    State* p = nullptr;
    size_t n = 0;

    explicit Slots(size_t count = 0) : n(count)
    {
        if (n == 0)
            return;
        void* m = mmap(nullptr, n * sizeof(State), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        madvise(m, n * sizeof(State), MADV_HUGEPAGE);
        p = static_cast<State*>(m);
        std::fill(p, p + n, none);
    }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots() { release(); }
    void release()
    {
        if (p)
            munmap(p, n * sizeof(State));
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
// the new are both held, and on the biggest levels a doubling would take the
// solver past 2 GB. A slot is picked from the hash by a multiply, which
// spreads it over any number of slots.
struct StateSet {
    Slots slots;
    size_t count = 0;
    Memory memory;

    void clear(size_t capacity, const Memory& cap)
    {
        slots.release();
        memory = cap;
        memory.need(memory.lists, capacity * sizeof(State));
        Slots fresh(capacity);
        slots.swap(fresh);
        count = 0;
    }

    std::size_t bytes() const { return slots.n * sizeof(State) + memory.lists; }

    bool insert(State k)
    {
        reserve(1);
        return insert(k, mix(k));
    }

    // Room for n more without growing in between, so that slots fetched
    // ahead stay valid.
    void reserve(size_t n)
    {
        while ((count + n) * 4 > slots.n * 3)
            grow();
    }

    size_t home(uint64_t hash) const { return static_cast<size_t>((static_cast<unsigned __int128>(hash) * slots.n) >> 64); }

    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots.p[home(hash)]); }

    // True if k was not there before. Call reserve() first.
    bool insert(State k, uint64_t hash)
    {
        for (size_t i = home(hash);; i = i + 1 == slots.n ? 0 : i + 1) {
            if (slots.p[i] == k)
                return false;
            if (slots.p[i] == none) {
                slots.p[i] = k;
                ++count;
                return true;
            }
        }
    }

    // Half as many slots again, every state put in again; the old slots and
    // the new are held together meanwhile.
    void grow()
    {
        const size_t more = slots.n + slots.n / 2;
        memory.need(bytes(), more * sizeof(State));
        Slots old(more);
        old.swap(slots);
        count = 0;
        for (size_t j = 0; j < old.n; ++j)
            if (old.p[j] != none)
                insert(old.p[j], mix(old.p[j]));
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

// Puts the children of one state, each in its canonical form, into the
// visited set, and hands each one not seen before to onnew. The set's slots
// are far apart in memory: all are asked for before any is used.
template <class OnNew>
void insertnew(Child* children, int nchildren, OnNew onnew)
{
    uint64_t hashes[maxchildren];
    seen.reserve(nchildren);
    for (int c = 0; c < nchildren; ++c) {
        children[c].state = canonical(children[c].state);
        hashes[c] = mix(children[c].state);
        seen.prefetch(hashes[c]);
    }
    for (int c = 0; c < nchildren; ++c)
        if (seen.insert(children[c].state, hashes[c]))
            onnew(children[c].state);
}

// Runs the tick's stages from s once per input class and hands each
// resulting state to emit. Returns the keys of a pass that reaches the exit
// from s, or -1. R is never tried: it only leads back to the start state,
// which is nearer the start than anything.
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
        if (w != 0)
            restorestate(early);
        input = w;
        tick<StageMove>();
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
            if (f != 0)
                restorestate(moved);
            input = w | firekeys[f];
            tick<StageFire>();
            const State fired = encode();
            emit(Child{fired, input});
            // E closes whatever port is open; with none open it does nothing.
            if (paon || pbon) {
                input |= InE;
                tick<StageClose>();
                emit(Child{encode(), input});
            }
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

// Processor time of this process: the machine is shared, and the figures
// should not depend on who else is busy.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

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

// How often the clock is read and progress reported: every this many states
// examined.
constexpr size_t checkevery = 4096;

} // namespace

// Breadth-first, layer by layer. Every state keeps the index of the state it
// came from, so the walkthrough is read backwards.
SearchResult breadthfirst(int n, const SearchLimits& limits, const ProgressCallback& progress)
{
    SearchResult r;
    if (!hasexit(level[n])) {
        r.verdict = Verdict::NoExit;
        return r;
    }
    const double t0 = now();
    startfromlevel(n);
    const State start = canonical(encode());

    std::vector<State> states;
    std::vector<uint32_t> parent;
    size_t layerbegin = 0, layerend = 1;
    int depth = 0;
    int ruledout = 0;       // no walkthrough of this many passes or fewer
    bool found = false;
    size_t goal = 0;
    size_t sincecheck = 0;
    bool outoftime = false;
    Child children[maxchildren];

    try {
        seen.clear(size_t(1) << 20, Memory{limits.bytes, 0});
        roomforone(0, states, parent);
        states.push_back(start);
        parent.push_back(0);
        seen.insert(start);

        while (layerbegin < layerend) {
            // Whether a state of this layer reaches the exit in one pass is
            // found with a fraction of the work of handing on all its
            // successors: ask that of the whole layer first, and the layer
            // before the exit is never expanded.
            for (size_t i = layerbegin; i < layerend && !found; ++i)
                if (expand<true>(states[i], [](const Child&) {}) >= 0) {
                    found = true;
                    goal = i;
                }
            if (found)
                break;
            ruledout = depth + 1;
            for (size_t i = layerbegin; i < layerend; ++i) {
                const uint32_t from = static_cast<uint32_t>(i);
                int nchildren = 0;
                expand(states[i], [&](const Child& c) { children[nchildren++] = c; });
                insertnew(children, nchildren, [&](State child) {
                    roomforone(0, states, parent);
                    states.push_back(child);
                    parent.push_back(from);
                });
                if (++sincecheck == checkevery) {
                    sincecheck = 0;
                    if (progress)
                        progress(SearchProgress{states.size(), depth, seen.bytes()});
                    if (now() - t0 > limits.seconds) {
                        outoftime = true;
                        break;
                    }
                }
            }
            if (outoftime)
                break;
            layerbegin = layerend;
            layerend = states.size();
            ++depth;
        }
    } catch (const OutOfMemory&) {
        outoftime = true;
        r.outofmemory = true;
    } catch (const std::bad_alloc&) {
        outoftime = true;
        r.outofmemory = true;
    }

    r.states = states.size();
    r.depth = found ? depth + 1 : ruledout;   // the walkthrough's passes when found
    if (found) {
        r.verdict = Verdict::Solvable;
        r.walkthrough = keysalong(chainto(goal, states, parent), n);
    } else if (!outoftime) {
        r.verdict = Verdict::NotSolvable;
    }
    r.seconds = now() - t0;
    return r;
}

// ---------------------------------------------------------------------------
// Best-first, when the breadth-first search runs out of time
// ---------------------------------------------------------------------------

namespace {

// Passes from each cell to the exit if the player could step to any of the
// eight neighbouring cells it can stand in, one per pass. Far more than the
// true distance is possible, so this only ranks states; it proves nothing.
std::vector<int> exitdistance()
{
    constexpr int far = 60;
    std::vector<int> d(levelsize * levelsize, far);
    std::vector<int> queue;
    for (int c = 0; c < levelsize * levelsize; ++c)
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
    const double t0 = now();
    startfromlevel(n);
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
        seen.insert(start);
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
            insertnew(children, nchildren, [&](State child) {
                roomforone(openbytes, states, parent, passes);
                states.push_back(child);
                parent.push_back(i);
                passes.push_back(static_cast<uint16_t>(passes[i] + 1));
                push(static_cast<uint32_t>(states.size() - 1));
            });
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
        r.outofmemory = true;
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
