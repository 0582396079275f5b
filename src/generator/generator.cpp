// The generator: rooms from the dice, proven by the solver.
#include "generator/generator.h"

#include "generator/dice.h"
#include "generator/rooms.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "rules/savedgame.h"
#include "session/checks.h"
#include "session/demo.h"
#include "session/sharecode.h"
#include "solver/search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The most states any search of the generator holds, by difficulty: a level
// whose proofs need more is not kept. States, never seconds, so that a
// search gives up at the same point on every machine.
constexpr std::size_t searchstates[difficultycount] = {100000, 300000, 800000};

// The levels searched: the one being tried, and a closing screen after it,
// for the exit of a set's last level ends nothing.
int trialcells[2][levelsize][levelsize];
char trialtitles[2][leveltitlesize];

// Puts the cells in play as level 0 of a set of their own.
void puttrial(const Cells& cells)
{
    std::memcpy(trialcells[0], cells, sizeof(Cells));
    putsetinplay(SetInPlay{trialcells, trialtitles, 2});
}

SearchLimits limitsfor(int difficulty)
{
    SearchLimits limits;
    limits.seconds = 1e300;             // never: only states decide
    limits.states = searchstates[difficulty];
    // A proof that there is no way must hold: every state as it is.
    limits.mirrored = false;
    return limits;
}

// The same cells with every tile `from` made `to`.
void replaced(const Cells& cells, int from, int to, Cells& out)
{
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            out[y][x] = cells[y][x] == from ? to : cells[y][x];
}

SearchResult searchcells(const Cells& cells, const SearchLimits& limits)
{
    puttrial(cells);
    return breadthfirst(0, limits);
}

// The search for the shortest way, whose states are measured: its mirror
// images may be taken as one, for the way found is always found again in
// the game (search.h).
SearchResult shortestway(const Cells& cells, const SearchLimits& limits)
{
    SearchLimits shortest = limits;
    shortest.mirrored = true;
    return searchcells(cells, shortest);
}

// The search with `from` made `to`.
SearchResult searchvariant(const Cells& cells, int from, int to, const SearchLimits& limits)
{
    Cells variant;
    replaced(cells, from, to, variant);
    return searchcells(variant, limits);
}

// The search with the spawner made `to`.
SearchResult searchspawner(const Cells& cells, int to, const SearchLimits& limits)
{
    Cells a, b;
    replaced(cells, SpawnerLeft, to, a);
    replaced(a, SpawnerRight, to, b);
    return searchcells(b, limits);
}

// The cells the walkthrough takes the player and the beam through, played
// on level 0 in play.
std::vector<std::pair<int, int>> wayinplay(const std::vector<unsigned>& walkthrough)
{
    std::vector<std::pair<int, int>> way;
    startfromlevel(0);
    for (unsigned keys : walkthrough) {
        gamepass<everystage & ~StageDisplay>(keys);
        way.emplace_back(px, py);
        if (shooting)
            way.emplace_back(sx, sy);
    }
    return way;
}

// What a level lacks to need the wish: where a way that does without it
// goes, and the tile that would bar it there.
struct Lack {
    std::vector<std::pair<int, int>> way;
    int bar = Wall;
};

// Whether the level in cells, whose shortest walkthrough is `passes` long,
// needs all that the wish names; "needs" as generator.h has it. The cheap
// proofs first. When it does not, what it lacks, where that is known.
bool needs(const Cells& cells, const Wish& wish, int passes, const SearchLimits& limits, Lack& lack)
{
    lack = Lack{};
    const auto lacks = [&](const SearchResult& r, int bar) {
        if (r.verdict == Verdict::Solvable)
            lack = Lack{wayinplay(r.walkthrough), bar};
        return false;
    };
    SearchResult r;
    if (wish.needs & NeedGrates) {
        r = searchvariant(cells, Grate, Wall, limits);
        if (r.verdict != Verdict::NotSolvable)
            return lacks(r, Wall);
    }
    if (wish.needs & NeedSpawner) {
        r = searchspawner(cells, Wall, limits);
        if (r.verdict != Verdict::NotSolvable)
            return lacks(r, Wall);
    }
    if (wish.needs & NeedHazards) {
        r = searchvariant(cells, Hazard, Open, limits);
        if (r.verdict != Verdict::Solvable || int(r.walkthrough.size()) >= passes)
            return lacks(r, Hazard);
    }
    if (wish.needs & NeedBoulder) {
        r = searchspawner(cells, Open, limits);
        if (r.verdict != Verdict::Solvable || int(r.walkthrough.size()) >= passes)
            return false;
    }
    if (wish.needs & NeedFlight) {
        SearchLimits noflight = limits;
        noflight.flight = false;
        r = searchcells(cells, noflight);
        if (r.verdict != Verdict::NotSolvable)
            return lacks(r, Wall);
    }
    return true;
}

// The passes a player left alone is followed until it stands: at most this
// many.
constexpr int settlepasses = 20;

// Plays passes without a key from the state in play until the player stands
// (a pass leaves it on its cell), dies or reaches the exit; whether it died.
bool settles()
{
    for (int i = 0; i < settlepasses; ++i) {
        const int x = px, y = py;
        gamepass<everystage & ~StageDisplay>(0);
        if (passevents.died)
            return true;
        if (passevents.completed || (px == x && py == y))
            return false;
    }
    return false;
}

// The steps beside the shortest walkthrough of level 0 in play that are
// dead ends: at each pass, walking the other way or not at all (without a
// shot), then left alone until the player stands: a step that kills it
// there or on the way. A boulder that would roll over a player who stays is
// no dead end: staying is no step.
int deadends(const std::vector<unsigned>& walkthrough)
{
    constexpr unsigned walking = InLeft | InRight;
    int found = 0;
    startfromlevel(0);
    for (unsigned keys : walkthrough) {
        const GameState at = savestate();
        for (unsigned other : {0u, unsigned(InLeft), unsigned(InRight)}) {
            if (other == (keys & walking))
                continue;
            restorestate(at);
            gamepass<everystage & ~StageDisplay>(other);
            found += passevents.died || (!passevents.completed && settles());
        }
        restorestate(at);
        gamepass<everystage & ~StageDisplay>(keys);
    }
    return found;
}

// The ports the walkthrough of level 0 in play opens.
int portsopened(const std::vector<unsigned>& walkthrough)
{
    int opened = 0;
    startfromlevel(0);
    for (unsigned keys : walkthrough) {
        gamepass<everystage & ~StageDisplay>(keys);
        for (int i = 0; i < passevents.soundcount; ++i)
            opened += passevents.sounds[i].sample == SoundPort;
    }
    return opened;
}

// The measure of level 0 in play with its shortest walkthrough; the dead
// ends only when the rest leaves the score below `highest` (they can only
// raise it).
Measure measured(const SearchResult& r, int highest)
{
    Measure m;
    m.passes = int(r.walkthrough.size());
    m.states = r.states;
    m.ports = portsopened(r.walkthrough);
    m.score = difficultyscore(m);
    if (m.score < highest) {
        m.deadends = deadends(r.walkthrough);
        m.score = difficultyscore(m);
    }
    return m;
}

// How far a level got: a level by the format's checks, completable, needing
// the wish.
enum Stage { Refused, Drawn, Completable, Needing };

// Changes tried on a level too easy for its band, at each step of its
// climb, and the steps without a harder one before it is given up.
constexpr int mutants = 4, maxstalls = 3;
// How far below its band a level may be and still be climbed.
constexpr int climbing = 20;
// How many ways without the wish are barred at most, one after another.
constexpr int sharpening = 4;

// Weighs the level for the wish: how far it got, and when it needs the
// wish, its walkthrough and measure (dead ends only while below highest).
int weigh(MadeLevel& level, const Wish& wish, int highest, Lack& lack)
{
    LevelProblem problem[1];
    if (levelcellproblems(level.cells, problem, 1) > 0)
        return Refused;
    const SearchLimits limits = limitsfor(wish.difficulty);
    SearchLimits noshot = limits;
    noshot.keys = ~unsigned(InW | InS | InA | InD);
    // Ports first: the cheapest proof.
    if (searchcells(level.cells, noshot).verdict != Verdict::NotSolvable)
        return Drawn;
    const SearchResult r = shortestway(level.cells, limits);
    if (r.verdict != Verdict::Solvable)
        return Drawn;
    level.walkthrough = r.walkthrough;
    if (!needs(level.cells, wish, int(r.walkthrough.size()), limits, lack))
        return Completable;
    puttrial(level.cells);
    level.measure = measured(r, highest);
    return Needing;
}

// The cells a level's walkthrough takes the player and the beam through.
std::vector<std::pair<int, int>> wayof(const MadeLevel& level)
{
    const KeepGame kept;
    puttrial(level.cells);
    return wayinplay(level.walkthrough);
}

int bits(std::size_t n)
{
    int b = 0;
    for (; n > 0; n >>= 1)
        ++b;
    return b;
}

// The levels a level made must not be a near-copy of: both built-in sets.
std::vector<std::vector<int>> knownlevels()
{
    std::vector<std::vector<int>> known;
    const KeepGame kept;
    for (bool lessons : {false, true}) {
        if (lessons)
            uselessonlevels();
        else
            usebuiltinlevels();
        for (int n = 0; n < levelcount; ++n)
            known.emplace_back(&level[n][0][0], &level[n][0][0] + levelsize * levelsize);
    }
    return known;
}

const Cells& ascells(const std::vector<int>& v) { return *reinterpret_cast<const Cells*>(v.data()); }

// A level's bounding box of cells that are not Void.
struct Box {
    int x0 = levelsize, y0 = levelsize, x1 = -1, y1 = -1;
};

Box boxof(const Cells& c)
{
    Box b;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            if (c[y][x] != Void) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Titles: a word for the room's look, a word for the room.
constexpr const char* looks[] = {
    "Quiet", "Narrow", "Wide", "High", "Low", "Hidden", "Crooked", "Broken", "Empty", "Old", "Silent", "Cold",
    "Deep", "Tall", "Bright", "Dim", "Lonely", "Hollow", "Steep", "Square", "Long", "Short", "Grey", "Twin",
};
constexpr const char* rooms[] = {
    "hall", "shaft", "well", "ledge", "gallery", "chamber", "pit", "tower", "vault", "cellar", "attic", "crossing",
    "passage", "stair", "landing", "alcove", "loft", "cistern", "corridor", "nook", "cave", "yard", "step", "gap",
};

void title(Dice& dice, char (&out)[leveltitlesize])
{
    const char* a = looks[dice.below(sizeof looks / sizeof looks[0])];
    const char* b = rooms[dice.below(sizeof rooms / sizeof rooms[0])];
    std::snprintf(out, sizeof out, "%s %s", a, b);
}

// The closing screen of a set made: a small room with the Start and no exit.
void closingscreen(Cells& c)
{
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            const bool inside = x >= 7 && x <= 12 && y >= 9 && y <= 11;
            const bool around = x >= 6 && x <= 13 && y >= 8 && y <= 12;
            c[y][x] = inside ? Open : around ? Wall : Void;
        }
    c[11][9] = Start;
}

std::string rowsof(const Cells& c)
{
    std::string text;
    for (int y = 0; y < levelsize; ++y) {
        text += '|';
        for (int x = 0; x < levelsize; ++x)
            text += tilekinds[tilekindof(c[y][x])].character;
        text += "|\n";
    }
    return text;
}

// Storage of a made set while its walkthroughs are written.
int madecells[maxlevelcount][levelsize][levelsize];
char madetitles[maxlevelcount][leveltitlesize];

// Bytes of a seed code: its format, the wish's mechanics and difficulty, the
// seed (8 bytes, highest first), and 4 bytes of checksum.
constexpr int seedcodeformat = 1;
constexpr std::size_t seedcodebytes = 1 + 1 + 1 + 8 + 4;
constexpr const char* seedcodename = "seed code";

unsigned checksum(const std::string& bytes)
{
    return unsigned(fnv(fnvbasis, bytes.data(), bytes.size()) & 0xffffffffu);
}

} // namespace

// ---------------------------------------------------------------------------
// Wishes and seeds
// ---------------------------------------------------------------------------

bool readwish(const std::string& text, Wish& wish, std::string& error)
{
    Wish w;
    const std::size_t colon = text.find(':');
    const std::string mechanics = text.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string given = text.substr(colon + 1);
        w.difficulty = -1;
        for (int d = 0; d < difficultycount; ++d)
            if (given == difficultynames[d])
                w.difficulty = d;
        if (w.difficulty < 0) {
            error = "wish: no difficulty \"" + given + "\" (easy, middle or hard)";
            return false;
        }
    }
    std::size_t at = 0;
    while (!mechanics.empty() && at <= mechanics.size()) {
        std::size_t end = mechanics.find('+', at);
        if (end == std::string::npos)
            end = mechanics.size();
        const std::string name = mechanics.substr(at, end - at);
        int found = -1;
        for (int i = 0; i < needcount; ++i)
            if (name == neednames[i])
                found = i;
        if (found < 0) {
            error = "wish: no mechanic \"" + name + "\" (ports, flight, boulder, grates, hazards or spawner, joined by +)";
            return false;
        }
        w.needs |= 1u << found;
        at = end + 1;
    }
    wish = w;
    return true;
}

std::string wishtext(const Wish& wish)
{
    std::string text;
    for (int i = 0; i < needcount; ++i)
        if (wish.needs & (1u << i))
            text += (text.empty() ? "" : "+") + std::string(neednames[i]);
    return text + ":" + difficultynames[wish.difficulty];
}

bool readseed(const std::string& text, uint64_t& seed, std::string& error)
{
    uint64_t value = 0;
    bool good = !text.empty() && text.size() <= 20;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (~uint64_t(0) - uint64_t(c - '0')) / 10) {
            good = false;
            break;
        }
        value = value * 10 + uint64_t(c - '0');
    }
    if (!good) {
        error = "seed: \"" + text + "\" is not a whole number from 0 to 18446744073709551615";
        return false;
    }
    seed = value;
    return true;
}

// ---------------------------------------------------------------------------
// Measures
// ---------------------------------------------------------------------------

int difficultyscore(const Measure& m) { return m.passes + 4 * m.ports + 2 * bits(m.states) + 3 * m.deadends; }

void difficultyband(int difficulty, int& lowest, int& highest)
{
    // Easy is as hard as the easier built-in levels, the hard band as the
    // harder ones (tools/generate --measure gives their scores).
    constexpr int edges[difficultycount + 1] = {0, 65, 90, 1 << 30};
    lowest = edges[difficulty];
    highest = edges[difficulty + 1];
}

bool provewish(const int (&cells)[levelsize][levelsize], const Wish& wish, MadeLevel& level)
{
    const KeepGame kept;
    std::memcpy(level.cells, cells, sizeof level.cells);
    Lack lack;
    return weigh(level, wish, 1 << 30, lack) == Needing;
}

bool measurelevel(int n, Measure& measure, std::vector<unsigned>& walkthrough)
{
    const KeepGame kept;
    Cells cells;
    std::memcpy(cells, level[n], sizeof cells);
    const SearchResult r = shortestway(cells, limitsfor(Hard));
    if (r.verdict != Verdict::Solvable)
        return false;
    measure = measured(r, 1 << 30);
    walkthrough = r.walkthrough;
    return true;
}

bool nearcopy(const int (&a)[levelsize][levelsize], const int (&b)[levelsize][levelsize])
{
    const Box p = boxof(a), q = boxof(b);
    const int w = p.x1 - p.x0 + 1, h = p.y1 - p.y0 + 1;
    if (w != q.x1 - q.x0 + 1 || h != q.y1 - q.y0 + 1)
        return false;
    // A tenth of the cells in the box may differ.
    const int most = w * h / 10;
    for (bool mirrored : {false, true}) {
        int differ = 0;
        for (int y = 0; y < h && differ <= most; ++y)
            for (int x = 0; x < w; ++x) {
                int t = b[q.y0 + y][mirrored ? q.x1 - x : q.x0 + x];
                if (mirrored)
                    t = t == SpawnerLeft ? SpawnerRight : t == SpawnerRight ? SpawnerLeft : t;
                differ += a[p.y0 + y][p.x0 + x] != t;
            }
        if (differ <= most)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Making levels
// ---------------------------------------------------------------------------

uint64_t levelseed(uint64_t seed, int n)
{
    uint64_t x = seed ^ (uint64_t(n) * 0xd1b54a32d192ed03ull);
    return splitmix(x);
}

bool generate(uint64_t seed, const Wish& wish, const GenerateLimits& limits, std::vector<MadeLevel>& made,
              std::string& error, GenerateReport* report)
{
    GenerateReport counts;
    made.clear();
    const std::vector<std::vector<int>> known = knownlevels();
    const KeepGame kept;
    int lowest, highest;
    difficultyband(wish.difficulty, lowest, highest);
    const int middle = highest >= (1 << 30) ? lowest + 20 : (lowest + highest) / 2;

    bool good = true;
    for (int n = 0; n < limits.count && good; ++n) {
        Dice dice(levelseed(seed, n));
        std::vector<MadeLevel> found;
        while (int(found.size()) < limits.choices) {
            if (counts.tried == limits.tries) {
                good = false;
                break;
            }
            ++counts.tried;
            MadeLevel level{};
            if (!makerooms(dice, wish, level.cells))
                continue;
            Lack lack;
            int stage = weigh(level, wish, highest, lack);
            counts.drawn += stage >= Drawn;
            counts.solvable += stage >= Completable;
            // Not needing the wish: a way without it barred, while there is
            // one to bar and the level stays completable.
            for (int b = 0; stage == Completable && b < sharpening && counts.tried < limits.tries; ++b) {
                ++counts.tried;
                MadeLevel barred{};
                Lack next;
                if (!bar(dice, level.cells, lack.way, wayof(level), lack.bar, barred.cells))
                    break;
                const int now = weigh(barred, wish, highest, next);
                if (now >= Completable) {
                    level = barred;
                    stage = now;
                    lack = next;
                }
            }
            if (stage < Needing)
                continue;
            ++counts.needing;
            // Too easy: the harder of a few changes, again, while one is
            // harder and still needs the wish; but not from far below.
            if (level.measure.score < lowest - climbing)
                continue;
            for (int stalls = 0; level.measure.score < lowest && stalls < maxstalls;) {
                MadeLevel harder{};
                harder.measure.score = level.measure.score - 1;
                const std::vector<std::pair<int, int>> way = wayof(level);
                for (int m = 0; m < mutants && counts.tried < limits.tries; ++m) {
                    ++counts.tried;
                    MadeLevel changed{};
                    Lack none;
                    if (mutate(dice, level.cells, way, changed.cells) && weigh(changed, wish, highest, none) == Needing &&
                        changed.measure.score > harder.measure.score && changed.measure.score < highest)
                        harder = changed;
                }
                // Sideways too, to another level as hard: that is a stall.
                if (harder.measure.score >= level.measure.score && harder.measure.passes > 0) {
                    stalls = harder.measure.score > level.measure.score ? 0 : stalls + 1;
                    level = harder;
                } else {
                    ++stalls;
                }
            }
            if (level.measure.score < lowest || level.measure.score >= highest)
                continue;
            ++counts.inband;
            bool copy = false;
            for (const std::vector<int>& k : known)
                copy = copy || nearcopy(level.cells, ascells(k));
            for (const MadeLevel& m : made)
                copy = copy || nearcopy(level.cells, m.cells);
            for (const MadeLevel& m : found)
                copy = copy || nearcopy(level.cells, m.cells);
            if (copy) {
                ++counts.copies;
                continue;
            }
            title(dice, level.title);
            found.push_back(level);
        }
        if (found.empty())
            break;
        // The nearest the band's middle; the first found of equals.
        const auto distance = [&](const MadeLevel& l) { return std::abs(l.measure.score - middle); };
        made.push_back(*std::min_element(found.begin(), found.end(), [&](const MadeLevel& a, const MadeLevel& b) {
            return distance(a) < distance(b);
        }));
    }
    std::stable_sort(made.begin(), made.end(),
                     [](const MadeLevel& a, const MadeLevel& b) { return a.measure.score < b.measure.score; });
    // Titles differ within a set.
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (std::strcmp(made[i].title, made[j].title) == 0) {
                char numbered[leveltitlesize];
                std::snprintf(numbered, sizeof numbered, "%.38s %zu", made[i].title, i + 1);
                std::memcpy(made[i].title, numbered, sizeof numbered);
                break;
            }
    if (report)
        *report = counts;
    if (int(made.size()) < limits.count) {
        error = "no " + std::string(made.empty() ? "level" : "more levels") + " for the wish " + wishtext(wish) +
                " in " + std::to_string(limits.tries) + " tries (" + std::to_string(made.size()) + " of " +
                std::to_string(limits.count) + " made)";
        return false;
    }
    return true;
}

std::string levelsettext(const std::vector<MadeLevel>& levels, const std::string& comment)
{
    std::string text = "ports-levels 1\n";
    if (!comment.empty())
        text += "# " + comment + "\n";
    for (const MadeLevel& l : levels)
        text += "level " + std::string(l.title) + "\n" + rowsof(l.cells);
    Cells closing;
    closingscreen(closing);
    return text + "level The end\n" + rowsof(closing);
}

std::string madeby(uint64_t seed, const Wish& wish)
{
    return "made by generate --seed " + std::to_string(seed) + " --wish " + wishtext(wish);
}

std::vector<std::string> walkthroughtexts(const std::vector<MadeLevel>& levels)
{
    const KeepGame kept;
    const int count = int(levels.size()) + 1;
    for (int n = 0; n < count - 1; ++n) {
        std::memcpy(madecells[n], levels[n].cells, sizeof(Cells));
        std::snprintf(madetitles[n], leveltitlesize, "%s", levels[n].title);
    }
    closingscreen(madecells[count - 1]);
    std::snprintf(madetitles[count - 1], leveltitlesize, "The end");
    putsetinplay(SetInPlay{madecells, madetitles, count});
    std::vector<std::string> texts;
    for (int n = 0; n < count - 1; ++n) {
        Demo demo;
        demo.level = n;
        demo.passes = levels[n].walkthrough;
        demo.comment = std::to_string(demo.passes.size()) + " passes, the shortest, found by A* search";
        addchecks(demo);
        texts.push_back(formatdemo(demo));
    }
    return texts;
}

// ---------------------------------------------------------------------------
// The levels a player asks for
// ---------------------------------------------------------------------------

Wish newlevelwish(int difficulty)
{
    Wish wish;
    wish.difficulty = difficulty;
    return wish;
}

bool newlevel(uint64_t seed, int difficulty, MadeLevel& level, std::string& error)
{
    if (difficulty < 0 || difficulty >= difficultycount) {
        error = "no difficulty " + std::to_string(difficulty);
        return false;
    }
    GenerateLimits limits;
    limits.choices = 1;
    std::vector<MadeLevel> made;
    if (!generate(seed, newlevelwish(difficulty), limits, made, error))
        return false;
    level = made[0];
    return true;
}

bool dayseed(int year, int month, int day, uint64_t& seed, Wish& wish, std::string& error)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > days[month - 1] + (month == 2 && leap)) {
        error = "no such date: " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
        return false;
    }
    // The days since 1 March of year 0, so that the mechanics of the day go
    // round in turn.
    const int y = month <= 2 ? year - 1 : year, m = month <= 2 ? month + 9 : month - 3;
    const long dayno = 365L * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    seed = fnv(fnvbasis, date, std::strlen(date));
    // Ports alone, then each mechanic besides, a day each; the difficulty
    // rises over the week.
    static constexpr unsigned turns[] = {0, NeedHazards, NeedGrates, NeedBoulder, NeedSpawner, NeedFlight};
    wish = Wish{};
    wish.needs |= turns[dayno % (sizeof turns / sizeof turns[0])];
    wish.difficulty = dayno % 7 < 3 ? Easy : dayno % 7 < 6 ? Middle : Hard;
    return true;
}

bool daylevel(int year, int month, int day, MadeLevel& level, std::string& error)
{
    uint64_t seed;
    Wish wish;
    if (!dayseed(year, month, day, seed, wish, error))
        return false;
    GenerateLimits limits;
    limits.choices = 1;
    std::vector<MadeLevel> made;
    if (!generate(seed, wish, limits, made, error))
        return false;
    level = made[0];
    return true;
}

std::string seedcode(uint64_t seed, const Wish& wish)
{
    std::string bytes;
    bytes += char(seedcodeformat);
    bytes += char(wish.needs);
    bytes += char(wish.difficulty);
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += char((seed >> shift) & 0xff);
    const unsigned sum = checksum(bytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((sum >> shift) & 0xff);
    return base64url(bytes);
}

bool readseedcode(const std::string& code, uint64_t& seed, Wish& wish, std::string& error)
{
    const std::string name = seedcodename;
    std::string bytes;
    if (code.empty()) {
        error = name + ": empty";
        return false;
    }
    if (!frombase64url(code, bytes, error, name))
        return false;
    if (bytes.size() < seedcodebytes) {
        error = name + ": cut short: copy the whole code";
        return false;
    }
    if (bytes.size() > seedcodebytes) {
        error = name + ": too long: it holds " + std::to_string(bytes.size() - seedcodebytes) + " bytes more than a code";
        return false;
    }
    const std::string body = bytes.substr(0, bytes.size() - 4);
    unsigned sum = 0;
    for (std::size_t i = body.size(); i < bytes.size(); ++i)
        sum = (sum << 8) | static_cast<unsigned char>(bytes[i]);
    if (sum != checksum(body)) {
        error = name + ": damaged (its checksum does not match): copy the whole code";
        return false;
    }
    const int format = static_cast<unsigned char>(body[0]);
    const unsigned needs = static_cast<unsigned char>(body[1]);
    const int difficulty = static_cast<unsigned char>(body[2]);
    if (format != seedcodeformat) {
        error = name + ": made in format " + std::to_string(format) + "; this game reads format " +
                std::to_string(seedcodeformat);
        return false;
    }
    if (!(needs & NeedPorts) || needs >= (1u << needcount) || difficulty >= difficultycount) {
        error = name + ": a wish no game makes";
        return false;
    }
    uint64_t value = 0;
    for (int i = 3; i < 11; ++i)
        value = (value << 8) | static_cast<unsigned char>(body[std::size_t(i)]);
    seed = value;
    wish.needs = needs;
    wish.difficulty = difficulty;
    return true;
}
