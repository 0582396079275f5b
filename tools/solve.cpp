// solve: finds the shortest walkthrough of each level by a breadth-first
// search over the game's exact states, stepping them with the game's own tick
// phases, and writes each walkthrough as a demo.
//
// A state is every variable the tick reads, packed into one 64-bit word;
// variables read only behind a flag that is off are stored as 0, so states
// with equal futures are one state. The display is not state. A death goes
// back to the level's start inside the tick, as in the game.
#include "checks.h"
#include "demo.h"
#include "files.h"
#include "game.h"
#include "pass.h"

#include <getopt.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <climits>
#include <ctime>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

int cellx[levelsize * levelsize], celly[levelsize * levelsize];

[[noreturn]] void outside(const char* what)
{
    std::fprintf(stderr, "solve: level %d: %s left the 20 x 20 grid\n", curlevel, what);
    std::exit(1);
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
        if (m == MAP_FAILED) {
            std::perror("solve: mmap");
            std::exit(1);
        }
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

    void clear(size_t capacity)
    {
        slots.release();
        Slots fresh(capacity);
        slots.swap(fresh);
        count = 0;
    }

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

    // Half as many slots again, every state put in again.
    void grow()
    {
        Slots old(slots.n + slots.n / 2);
        old.swap(slots);
        count = 0;
        for (size_t j = 0; j < old.n; ++j)
            if (old.p[j] != none)
                insert(old.p[j], mix(old.p[j]));
    }
};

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
void insertnew(StateSet& seen, Child* children, int nchildren, OnNew onnew)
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
        bool seen = false;
        for (int i = 0; i < nwalked; ++i)
            seen |= walked[i] == mid;
        if (seen)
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

enum class Verdict { Solvable, NotSolvable, Unknown };

struct Result {
    Verdict verdict = Verdict::Unknown;
    std::vector<unsigned> walkthrough;    // keys per pass, the last pass reaches the exit
    size_t states = 0;
    double seconds = 0;
    int depth = 0;                        // when unknown: no walkthrough is this short
};

// Processor time of this process: the machine is shared, and the figures
// should not depend on who else is busy.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void startlevel(int n)
{
    curlevel = n;
    initlevel();
}

// The keys of each pass of a walkthrough along a chain of stored states
// (each the canonical form of a successor of the one before), found again by
// stepping the real states: a stored state may be the mirror image of the
// one the game is in, and then Left Shift is the other way round.
std::vector<unsigned> keysalong(const std::vector<State>& chain, int n)
{
    std::vector<unsigned> keys;
    startlevel(n);
    State at = encode();
    for (size_t i = 1; i < chain.size(); ++i) {
        Child next{none, 0};
        expand(at, [&](const Child& c) {
            if (next.state == none && canonical(c.state) == chain[i])
                next = c;
        });
        if (next.state == none) {
            std::fprintf(stderr, "solve: level %d: lost the walkthrough at pass %zu\n", n, i);
            std::exit(1);
        }
        keys.push_back(next.keys);
        at = next.state;
    }
    const int last = expand(at, [](const Child&) {});
    if (last < 0) {
        std::fprintf(stderr, "solve: level %d: the walkthrough misses the exit\n", n);
        std::exit(1);
    }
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

// Breadth-first, layer by layer. Every state keeps the index of the state it
// came from, so the walkthrough is read backwards.
Result breadthfirst(int n, double budget, StateSet& seen)
{
    Result r;
    const double t0 = now();
    startlevel(n);
    const State start = canonical(encode());

    std::vector<State> states{start};
    std::vector<uint32_t> parent{0};
    seen.clear(size_t(1) << 20);
    seen.insert(start);

    size_t layerbegin = 0, layerend = 1;
    int depth = 0;
    bool found = false;
    size_t goal = 0;
    size_t sincecheck = 0;
    bool outoftime = false;
    Child children[maxchildren];

    while (layerbegin < layerend) {
        // Whether a state of this layer reaches the exit in one pass is found
        // with a fraction of the work of handing on all its successors: ask
        // that of the whole layer first, and the layer before the exit is
        // never expanded.
        for (size_t i = layerbegin; i < layerend && !found; ++i)
            if (expand<true>(states[i], [](const Child&) {}) >= 0) {
                found = true;
                goal = i;
            }
        if (found)
            break;
        for (size_t i = layerbegin; i < layerend; ++i) {
            const uint32_t from = static_cast<uint32_t>(i);
            int nchildren = 0;
            expand(states[i], [&](const Child& c) { children[nchildren++] = c; });
            insertnew(seen, children, nchildren, [&](State child) {
                states.push_back(child);
                parent.push_back(from);
            });
            if (++sincecheck == 4096) {
                sincecheck = 0;
                if (now() - t0 > budget) {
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

    r.states = states.size();
    r.depth = depth + 1;    // no walkthrough of this many passes or fewer, unless found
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

// Weighted best-first: states in order of passes so far plus twice the
// estimate, the newest first among equals. The first walkthrough found is
// kept; it may not be the shortest.
Result bestfirst(int n, double budget, StateSet& seen)
{
    Result r;
    const double t0 = now();
    startlevel(n);
    const std::vector<int> d = exitdistance();
    constexpr int weight = 2;
    const State start = canonical(encode());

    std::vector<State> states{start};
    std::vector<uint32_t> parent{0};
    std::vector<uint16_t> passes{0};
    std::vector<std::vector<uint32_t>> open(1);
    size_t f = 0;    // no state is in a list before open[f]
    auto push = [&](uint32_t i) {
        const size_t key = passes[i] + weight * estimate(states[i], d);
        if (open.size() <= key)
            open.resize(key + 1);
        open[key].push_back(i);
        f = std::min(f, key);
    };
    seen.clear(size_t(1) << 20);
    seen.insert(start);
    push(0);

    bool found = false;
    size_t goal = 0, sincecheck = 0;
    Child children[maxchildren];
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
        insertnew(seen, children, nchildren, [&](State child) {
            states.push_back(child);
            parent.push_back(i);
            passes.push_back(static_cast<uint16_t>(passes[i] + 1));
            push(static_cast<uint32_t>(states.size() - 1));
        });
        if (++sincecheck == 4096) {
            sincecheck = 0;
            if (now() - t0 > budget)
                break;
        }
    }
    r.states = states.size();
    if (found) {
        r.verdict = Verdict::Solvable;
        r.walkthrough = keysalong(chainto(goal, states, parent), n);
    }
    r.seconds = now() - t0;
    return r;
}

// ---------------------------------------------------------------------------
// Checking a walkthrough with the game's own pass, and writing it as a demo
// ---------------------------------------------------------------------------

// True if the walkthrough, replayed from the level's start, reaches the exit
// on its last pass and not before.
bool replays(int n, const std::vector<unsigned>& walkthrough)
{
    startlevel(n);
    for (size_t i = 0; i < walkthrough.size(); ++i) {
        input = walkthrough[i];
        if (levelendtimer > 0)
            return false;
        tick<everystage & ~StageDisplay>();
        if ((levelendtimer > 0) != (i + 1 == walkthrough.size()))
            return false;
    }
    return levelendtimer == levelendpause;
}


long peakkilobytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void usage(FILE* to)
{
    std::fprintf(to,
        "Usage: solve [--levels FILE] [--level N] [--budget SECONDS] [--out DIR]\n"
        "Searches every level with an exit (or level N only) for its shortest walkthrough\n"
        "and writes each one found as the demo DIR/levelNN.demo.\n"
        "\n"
        "  --levels FILE     search the level set in FILE instead of the built-in levels\n"
        "  --level N         search level N only\n"
        "  --budget SECONDS  processor seconds for a level's breadth-first search, and as\n"
        "                    many again for the best-first search after it; without it\n"
        "                    the breadth-first search runs to its end, so that every\n"
        "                    walkthrough written is proven the shortest on any machine\n"
        "  --out DIR         where the demos go (default: the current directory)\n"
        "  --help            show this text\n"
        "\n"
        "Per level it prints: solvable (with the walkthrough's length in passes),\n"
        "not solvable (every reachable state examined) or unknown (budget spent),\n"
        "the states examined and the seconds taken.\n");
}

} // namespace

int main(int argc, char** argv)
{
    int only = -1;
    double budget = std::numeric_limits<double>::infinity();   // no limit
    std::string out = ".";
    const char* levelsfile = nullptr;

    static const option options[] = {
        {"levels", required_argument, nullptr, 'f'},
        {"level", required_argument, nullptr, 'l'},
        {"budget", required_argument, nullptr, 'b'},
        {"out", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        char* end = nullptr;
        switch (c) {
        case 'f':
            levelsfile = optarg;
            break;
        case 'l': {
            long n;
            if (!wholenumber(optarg, 0, INT_MAX, n)) {
                std::fprintf(stderr, "solve: --level wants a level number\n");
                return 2;
            }
            only = int(n);
            break;
        }
        case 'b':
            budget = std::strtod(optarg, &end);
            if (*optarg == '\0' || *end != '\0' || !(budget > 0)) {
                std::fprintf(stderr, "solve: --budget wants a positive number of seconds\n");
                return 2;
            }
            break;
        case 'o':
            out = optarg;
            break;
        case 'h':
            usage(stdout);
            return 0;
        default:
            usage(stderr);
            return 2;
        }
    }
    if (optind != argc) {
        usage(stderr);
        return 2;
    }
    if (levelsfile && !loadlevelset(levelsfile, stderr))
        return 2;
    if (only >= lastlevel) {
        std::fprintf(stderr, "solve: --level wants a level with an exit, 0 to %d\n", lastlevel - 1);
        return 2;
    }

    const int first = only >= 0 ? only : 0;
    const int last = only >= 0 ? only : lastlevel - 1;
    const auto demopath = [&out](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.demo", n);
        return out + name;
    };
    // Where the walkthroughs go is checked before a search that may take
    // minutes.
    for (int n = first; n <= last; ++n) {
        std::string error;
        if (!canreplace(demopath(n), error)) {
            std::fprintf(stderr, "solve: %s\n", error.c_str());
            return 2;
        }
    }

    for (int c = 0; c < levelsize * levelsize; ++c) {
        cellx[c] = c % levelsize;
        celly[c] = c / levelsize;
    }

    std::printf("%-5s  %-12s  %6s  %-19s  %11s  %8s  %9s\n", "level", "verdict", "passes", "shortest",
                "states", "seconds", "states/s");
    StateSet seen;
    int status = 0;
    double total = 0;
    size_t totalstates = 0;
    for (int n = first; n <= last; ++n) {
        Result r = breadthfirst(n, budget, seen);
        const bool bybreadth = r.verdict == Verdict::Solvable;
        bool proven = bybreadth;
        const int bound = r.depth + 1;
        if (r.verdict == Verdict::Unknown) {
            // Out of time: rank the states instead, for some walkthrough. It is
            // the shortest after all if the breadth-first search ruled out
            // every shorter one.
            const Result b = bestfirst(n, budget, seen);
            r.verdict = b.verdict;
            r.walkthrough = b.walkthrough;
            r.states += b.states;
            r.seconds += b.seconds;
            proven = r.verdict == Verdict::Solvable && static_cast<int>(r.walkthrough.size()) == bound;
        }
        total += r.seconds;
        totalstates += r.states;
        const char* verdict = r.verdict == Verdict::Solvable ? "solvable"
                            : r.verdict == Verdict::NotSolvable ? "not solvable" : "unknown";
        const std::string passes = r.verdict == Verdict::Solvable ? std::to_string(r.walkthrough.size()) : "-";
        const std::string shortest = proven ? "yes"
                                   : r.verdict == Verdict::NotSolvable ? "-"
                                   : "not proven (>= " + std::to_string(bound) + ")";
        std::printf("%-5d  %-12s  %6s  %-19s  %11zu  %8.2f  %9.0f\n", n, verdict, passes.c_str(), shortest.c_str(),
                    r.states, r.seconds, r.states / (r.seconds > 0 ? r.seconds : 1e-9));
        std::fflush(stdout);
        if (r.verdict != Verdict::Solvable) {
            status = 1;
            continue;
        }
        if (!replays(n, r.walkthrough)) {
            std::fprintf(stderr, "solve: level %d: the walkthrough does not replay to the exit\n", n);
            return 1;
        }
        const std::string comment = std::to_string(r.walkthrough.size()) + " passes, " +
            (proven ? "the shortest" : "maybe not the shortest") + ", found by " +
            (bybreadth ? "breadth-first search"
                       : "best-first search; none is shorter than " + std::to_string(bound) + " passes");
        Demo demo;
        demo.level = n;
        demo.passes = r.walkthrough;
        demo.comment = comment;
        addchecks(demo);
        std::string error;
        if (!writedemo(demopath(n).c_str(), demo, error)) {
            std::fprintf(stderr, "solve: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("total  %.2f s, %zu states, %.0f states/s, peak memory %ld MB\n", total, totalstates,
                totalstates / (total > 0 ? total : 1e-9), peakkilobytes() / 1024);
    return status;
}
