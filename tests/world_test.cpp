// The built-in level set, the passability test, the level reset and death.
#include "rig.h"

#include <array>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr int none = -1;

// One row of the level summary: start, exit and spawner cells, and the
// number of Grate and Hazard cells. A missing cell is {none, none}.
struct Summary {
    int sx, sy;
    int ex, ey;
    int spx, spy, spawner;  // spawner tile, or Void when the level has none
    int grates, hazards;
};

constexpr Summary summary[builtinlevelcount] = {
    /*  0 */ {5, 11, 10, 11, none, none, Void, 4, 0},
    /*  1 */ {5, 16, 16, 5, none, none, Void, 0, 0},
    /*  2 */ {6, 11, 15, 11, none, none, Void, 6, 0},
    /*  3 */ {2, 8, 17, 13, none, none, Void, 0, 3},
    /*  4 */ {9, 15, 9, 8, none, none, Void, 0, 0},
    /*  5 */ {2, 18, 15, 8, none, none, Void, 1, 2},
    /*  6 */ {2, 11, 17, 12, 15, 6, SpawnerLeft, 0, 0},
    /*  7 */ {16, 12, 2, 12, 18, 6, SpawnerLeft, 0, 0},
    /*  8 */ {2, 8, 15, 8, none, none, Void, 5, 3},
    /*  9 */ {15, 11, 18, 4, 1, 1, SpawnerRight, 0, 0},
    /* 10 */ {6, 11, 16, 11, 15, 3, SpawnerLeft, 8, 0},
    /* 11 */ {1, 12, 18, 13, 17, 5, SpawnerLeft, 0, 0},
    /* 12 */ {2, 11, 18, 10, 17, 8, SpawnerRight, 0, 0},
    /* 13 */ {1, 18, 15, 10, none, none, Void, 4, 2},
    /* 14 */ {2, 8, 16, 8, none, none, Void, 3, 6},
    /* 15 */ {1, 12, 18, 8, 17, 4, SpawnerLeft, 0, 0},
    /* 16 */ {7, 16, 10, 13, none, none, Void, 12, 0},
    /* 17 */ {2, 9, 14, 9, none, none, Void, 0, 3},
    /* 18 */ {17, 2, 4, 18, none, none, Void, 19, 0},
    /* 19 */ {6, 11, 15, 11, none, none, Void, 7, 1},
    /* 20 */ {2, 9, 17, 16, 9, 2, SpawnerRight, 1, 0},
    /* 21 */ {4, 7, 9, 11, 6, 1, SpawnerLeft, 2, 0},
    /* 22 */ {2, 17, 18, 8, 9, 1, SpawnerRight, 4, 1},
    /* 23 */ {6, 11, 17, 11, 16, 9, SpawnerLeft, 0, 0},
    /* 24 */ {9, 12, none, none, none, none, Void, 0, 0},
};

bool passabletile(int t)
{
    return t == Open || t == Exit || t == Hazard || t == Start || t == SpawnerLeft || t == SpawnerRight;
}

constexpr int dirx[4] = {0, 0, -1, 1};  // Up, Down, Left, Right
constexpr int diry[4] = {-1, 1, 0, 0};

bool inside(int x, int y) { return x >= 0 && x < levelsize && y >= 0 && y < levelsize; }

// The map characters of the level pictures.
int tileof(char c)
{
    switch (c) {
    case ' ': return Void;
    case '#': return Wall;
    case '.': return Open;
    case 'E': return Exit;
    case '%': return Grate;
    case '^': return Hazard;
    case 'S': return Start;
    case '<': return SpawnerLeft;
    case '>': return SpawnerRight;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// The level set
// ---------------------------------------------------------------------------

TEST(LevelSet, EachLevelMatchesItsSummary)
{
    for (int l = 0; l < levelcount; ++l) {
        SCOPED_TRACE(testing::Message() << "level " << l);
        const Summary& s = summary[l];
        std::vector<std::pair<int, int>> starts, exits, spawners;
        int grates = 0, hazards = 0;
        for (int y = 0; y < levelsize; ++y)
            for (int x = 0; x < levelsize; ++x) {
                const int t = level[l][y][x];
                if (t == Start)
                    starts.push_back({x, y});
                if (t == Exit)
                    exits.push_back({x, y});
                if (t == SpawnerLeft || t == SpawnerRight)
                    spawners.push_back({x, y});
                grates += t == Grate;
                hazards += t == Hazard;
            }

        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], std::make_pair(s.sx, s.sy));
        if (s.ex == none) {
            EXPECT_TRUE(exits.empty());
        } else {
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(exits[0], std::make_pair(s.ex, s.ey));
        }
        if (s.spawner == Void) {
            EXPECT_TRUE(spawners.empty());
        } else {
            ASSERT_EQ(spawners.size(), 1u);
            EXPECT_EQ(spawners[0], std::make_pair(s.spx, s.spy));
            EXPECT_EQ(level[l][s.spy][s.spx], s.spawner);
        }
        EXPECT_EQ(grates, s.grates);
        EXPECT_EQ(hazards, s.hazards);
    }
}

TEST(LevelSet, WholeTableHoldsOnlyTheNineTilesInTheirCounts)
{
    const std::array<std::pair<int, int>, 9> expected = {{
        {Void, 6459}, {Wall, 1900}, {Open, 1484}, {Grate, 76}, {Start, 25},
        {Exit, 24}, {Hazard, 21}, {SpawnerLeft, 7}, {SpawnerRight, 4},
    }};
    int total = 0;
    for (auto [code, cells] : expected) {
        int n = 0;
        for (int l = 0; l < levelcount; ++l)
            for (int y = 0; y < levelsize; ++y)
                for (int x = 0; x < levelsize; ++x)
                    n += level[l][y][x] == code;
        EXPECT_EQ(n, cells) << "tile " << code;
        total += n;
    }
    // Nothing else: the nine counts cover all 10,000 cells.
    EXPECT_EQ(total, 25 * 20 * 20);
}

TEST(LevelSet, BorderIsOnlyVoidOrWall)
{
    for (int l = 0; l < levelcount; ++l)
        for (int y = 0; y < levelsize; ++y)
            for (int x = 0; x < levelsize; ++x) {
                if (x != 0 && x != levelsize - 1 && y != 0 && y != levelsize - 1)
                    continue;
                const int t = level[l][y][x];
                EXPECT_TRUE(t == Void || t == Wall) << "level " << l << " (" << x << ", " << y << ") is " << t;
            }
}

// From every cell the player or the boulder can occupy, a straight line in
// each direction meets a Wall inside the grid. The cells a port can put
// something on are the last non-Wall cells before a Wall on those lines
// (a beam passes everything but Wall), so they are followed as well; on
// level 22 one of them is the Void cell (18, 7), and it is the only one in
// the set that is not passable.
TEST(LevelSet, EveryRoomIsClosedByWalls)
{
    std::set<std::tuple<int, int, int>> oddexits;
    for (int l = 0; l < levelcount; ++l) {
        std::vector<std::pair<int, int>> work;
        std::set<std::pair<int, int>> seen;
        for (int y = 0; y < levelsize; ++y)
            for (int x = 0; x < levelsize; ++x)
                if (passabletile(level[l][y][x])) {
                    work.push_back({x, y});
                    seen.insert({x, y});
                }
        while (!work.empty()) {
            const auto [x0, y0] = work.back();
            work.pop_back();
            for (int d = 0; d < 4; ++d) {
                int x = x0, y = y0;
                bool walled = false;
                while (inside(x + dirx[d], y + diry[d])) {
                    if (level[l][y + diry[d]][x + dirx[d]] == Wall) {
                        walled = true;
                        break;
                    }
                    x += dirx[d], y += diry[d];
                }
                ASSERT_TRUE(walled) << "level " << l << ": no Wall from (" << x0 << ", " << y0
                                    << ") in direction " << d;
                // (x, y) is the exit cell of a port opened by this line's beam.
                if (seen.insert({x, y}).second) {
                    oddexits.insert({l, x, y});
                    work.push_back({x, y});
                }
            }
        }
    }
    const std::set<std::tuple<int, int, int>> expected = {{22, 18, 7}};
    EXPECT_EQ(oddexits, expected);
}

// Any change to any cell of any level changes its digest: FNV-1a (32 bits)
// over the 400 tile codes, one byte each, row by row from the top, x from the
// left. The digests were worked out once from the level pictures' text by a
// separate script, not through the game's table.
TEST(LevelSet, EveryCellOfEveryLevelIsAsDrawn)
{
    constexpr std::uint32_t digests[25] = {
        0x0de5c3a7, 0x35caad4f, 0xa1667ce9, 0xf95ed4c0, 0xb2b08544,
        0x6a520bb6, 0x2ae9b2b2, 0x01f21a6a, 0x5718b6fb, 0x1c2246b7,
        0x4406a264, 0xc3c70ae3, 0xae6373dd, 0x8d88e594, 0x6faa8b3c,
        0xf0c63649, 0x6dceda37, 0x356c28aa, 0xf2ea8835, 0x82fdf1c5,
        0xabf25aba, 0xa919a1ba, 0x2edb1398, 0x21deb290, 0xd7696ffa,
    };
    for (int l = 0; l < 25; ++l) {
        std::uint32_t h = 2166136261u;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                h ^= std::uint32_t(level[l][y][x]) & 0xff;
                h *= 16777619u;
            }
        EXPECT_EQ(h, digests[l]) << "level " << l;
    }
}

TEST(LevelSet, SpotChecksAgainstTheMaps)
{
    struct Row { int l, y; const char* cells; };
    const Row rows[] = {
        {0, 11, "  #..S.%..E......#  "},
        {0, 0, "                    "},
        {5, 9, " #^####.########### "},
        {9, 1, "#>................# "},
        {13, 0, "##### ###  ###      "},
        {18, 15, " #.#.%.%.%.%...%...#"},
        {22, 7, " #.#           #.% #"},
        {22, 8, " #.#           #.%E#"},
        {24, 1, "### # # ###         "},
        {24, 6, "         ##  # # # #"},
    };
    for (const Row& r : rows)
        for (int x = 0; x < levelsize; ++x)
            EXPECT_EQ(level[r.l][r.y][x], tileof(r.cells[x])) << "level " << r.l << " (" << x << ", " << r.y << ")";

    // Level 22: a Void cell inside the room, between a Grate and a Wall,
    // right above the Exit.
    EXPECT_EQ(level[22][7][18], Void);
    EXPECT_EQ(level[22][7][17], Grate);
    EXPECT_EQ(level[22][7][19], Wall);
    EXPECT_EQ(level[22][8][18], Exit);
}

// ---------------------------------------------------------------------------
// canmove
// ---------------------------------------------------------------------------

TEST_F(Headless, CanmoveAnswersByTheTileOfTheCurrentLevel)
{
    struct Case { int l, x, y, tile; bool passable; };
    const Case cases[] = {
        {0, 3, 8, Open, true},
        {0, 10, 11, Exit, true},
        {3, 4, 13, Hazard, true},
        {0, 5, 11, Start, true},
        {6, 15, 6, SpawnerLeft, true},
        {9, 1, 1, SpawnerRight, true},
        {0, 0, 0, Void, false},
        {22, 18, 7, Void, false},
        {0, 2, 7, Wall, false},
        {0, 7, 8, Grate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.l << " (" << c.x << ", " << c.y << ")");
        ASSERT_EQ(level[c.l][c.y][c.x], c.tile);
        curlevel = c.l;
        EXPECT_EQ(canmove(c.x, c.y), c.passable);
    }
}

TEST_F(Headless, CanmoveReadsTheLevelRowByY)
{
    // (10, 3) is Open and (3, 10) is Void: the lookup is by row y, then x.
    curlevel = 1;
    ASSERT_EQ(level[1][3][10], Open);
    ASSERT_EQ(level[1][10][3], Void);
    EXPECT_TRUE(canmove(10, 3));
    EXPECT_FALSE(canmove(3, 10));
}

// ---------------------------------------------------------------------------
// initlevel
// ---------------------------------------------------------------------------

TEST_F(Headless, InitlevelPutsEveryLevelOnItsStartWithItsBoulder)
{
    for (int l = 0; l < levelcount; ++l) {
        SCOPED_TRACE(testing::Message() << "level " << l);
        const Summary& s = summary[l];
        rig::startlevel(l);
        EXPECT_EQ(px, s.sx);
        EXPECT_EQ(py, s.sy);
        EXPECT_EQ(boulder, s.spawner != Void);
        if (s.spawner != Void) {
            EXPECT_EQ(bsx, s.spx);
            EXPECT_EQ(bsy, s.spy);
            EXPECT_EQ(bx, s.spx);
            EXPECT_EQ(by, s.spy);
            EXPECT_EQ(bdir, s.spawner == SpawnerLeft ? -1 : +1);
        }
    }
}

namespace {

// Fills every variable the reset may touch with values no reset gives.
void scramble()
{
    px = 13, py = 14;
    pm = 6, pmdir = Right;
    boulder = true;
    bx = 4, by = 5, bdir = 7, bsx = 8, bsy = 9;
    shooting = true, canfire = true;
    sx = 11, sy = 12, sdir = Left, scol = true;
    pax = 2, pay = 8, padir = Left, paon = 1;
    pbx = 17, pby = 9, pbdir = Right, pbon = 1;
    passdeadline = 3;
    levelendtimer = 7;
}

} // namespace

TEST_F(Headless, InitlevelResetsTheLevelAndKeepsTheRest)
{
    curlevel = 6;
    scramble();
    initlevel();

    // What the reset writes.
    EXPECT_EQ(px, 2);
    EXPECT_EQ(py, 11);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(pbon, 0);
    EXPECT_FALSE(shooting);
    EXPECT_FALSE(canfire);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);
    EXPECT_TRUE(boulder);
    EXPECT_EQ(bsx, 15);
    EXPECT_EQ(bsy, 6);
    EXPECT_EQ(bx, 15);
    EXPECT_EQ(by, 6);
    EXPECT_EQ(bdir, -1);
    EXPECT_EQ(levelendtimer, 0);

    // What it leaves.
    EXPECT_EQ(curlevel, 6);
    EXPECT_EQ(sx, 11);
    EXPECT_EQ(sy, 12);
    EXPECT_EQ(sdir, Left);
    EXPECT_TRUE(scol);
    EXPECT_EQ(pax, 2);
    EXPECT_EQ(pay, 8);
    EXPECT_EQ(padir, Left);
    EXPECT_EQ(pbx, 17);
    EXPECT_EQ(pby, 9);
    EXPECT_EQ(pbdir, Right);
    EXPECT_EQ(passdeadline, 3);
}

TEST_F(Headless, LevelWithoutSpawnerKeepsTheLastBoulder)
{
    rig::startlevel(9);  // SpawnerRight at (1, 1)
    ASSERT_TRUE(boulder);
    bx = 6, by = 1;      // the boulder has rolled on since

    curlevel = 0;
    initlevel();
    EXPECT_FALSE(boulder);
    EXPECT_EQ(bx, 6);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(bsx, 1);
    EXPECT_EQ(bsy, 1);
    EXPECT_EQ(bdir, +1);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 11);

    // The next level with a spawner writes all of them again.
    curlevel = 6;
    initlevel();
    EXPECT_TRUE(boulder);
    EXPECT_EQ(bx, 15);
    EXPECT_EQ(by, 6);
    EXPECT_EQ(bdir, -1);
}

TEST_F(Headless, SpawnboulderMovesOnlyTheBoulder)
{
    rig::startlevel(12);  // SpawnerRight at (17, 8)
    bx = 3, by = 11;
    boulder = false;
    spawnboulder();
    EXPECT_EQ(bx, 17);
    EXPECT_EQ(by, 8);
    EXPECT_FALSE(boulder);
    EXPECT_EQ(bdir, +1);
}

// ---------------------------------------------------------------------------
// die
// ---------------------------------------------------------------------------

namespace {

// What the game looked like when the dead sample started.
struct Seen { int sample, px, py, paon, pm; bool shooting; };
std::vector<Seen> seen;

void watch(int sample, SAMPLE*, int, int, int, int)
{
    seen.push_back({sample, px, py, paon, pm, shooting});
}

// Puts a watching observer in place for one test.
struct Watcher {
    void (*saved)(int, SAMPLE*, int, int, int, int);
    Watcher() : saved(soundobserver) { seen.clear(), soundobserver = watch; }
    ~Watcher() { soundobserver = saved; }
};

} // namespace

TEST_F(Headless, DieRestartsTheSameLevelThenPlaysTheDeadSample)
{
    Watcher w;
    rig::startlevel(3);
    px = 12, py = 13;  // on the third Hazard
    pm = 4, pmdir = Down;
    paon = 1, pax = 0, pay = 7, padir = Left;
    shooting = true, sx = 9, sy = 7;

    clearpassevents();
    die();
    playsounds(passevents);              // as the game does after the pass

    EXPECT_TRUE(passevents.died);
    EXPECT_EQ(curlevel, 3);
    EXPECT_EQ(px, 2);
    EXPECT_EQ(py, 8);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(paon, 0);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundDead});
    // The sample is heard on the reset level, not before it.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].px, 2);
    EXPECT_EQ(seen[0].py, 8);
    EXPECT_EQ(seen[0].paon, 0);
    EXPECT_EQ(seen[0].pm, 0);
    EXPECT_FALSE(seen[0].shooting);

    die();
    EXPECT_EQ(curlevel, 3);
    EXPECT_EQ(rig::playcount(SoundDead), 2);
}

// ---------------------------------------------------------------------------
// R: restart
// ---------------------------------------------------------------------------

// R held in a tick resets the level before anything moves, without the dead
// sample; the rest of the tick runs on the reset level.
TEST_F(Headless, RRestartsTheLevelWithoutADeath)
{
    rig::startlevel(6);
    px = 10, py = 11, pm = 3, pmdir = Left;
    bx = 15, by = 9;
    rig::openporta(0, 10, Left);
    rig::openportb(19, 11, Right);
    shooting = true, sx = 8, sy = 11, sdir = Right;
    rig::hold({Restart, WalkRight});
    rig::run(1);
    EXPECT_EQ(px, 3);    // back on the Start (2, 11), then one step right
    EXPECT_EQ(py, 11);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(paon + pbon, 0);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(bx, 15);   // from the spawner (15, 6), one cell down
    EXPECT_EQ(by, 7);
    EXPECT_EQ(curlevel, 6);
    EXPECT_TRUE(rig::sounds().empty());
}
