// The boulder: one cell per tick at most. A port below it comes first, then a
// fall, then a roll in its fixed direction, then a port beside it on its
// rolling side; a boulder that can do none of these goes back to its spawner
// with the boulderdrop sound.
#include "rulesrig.h"

#include <string>
#include <vector>

namespace {

struct Cell {
    int x, y;
};

bool operator==(Cell a, Cell b) { return a.x == b.x && a.y == b.y; }

std::ostream& operator<<(std::ostream& os, Cell c) { return os << "(" << c.x << ", " << c.y << ")"; }

Cell boulderat() { return {bx, by}; }

// A port as the test wants it: closed, or open on a Wall cell with the
// direction of the beam that opened it.
struct Port {
    bool on;
    int x, y, dir;
};

constexpr Port closed{false, 0, 0, 0};

void setports(Port a, Port b)
{
    pax = a.x, pay = a.y, padir = a.dir, paon = a.on ? 1 : 0;
    pbx = b.x, pby = b.y, pbdir = b.dir, pbon = b.on ? 1 : 0;
}

// Puts the boulder on a cell of the current level by hand; the spawner cell
// and roll direction stay those the level reset gave, unless overridden.
void placeboulder(Cell c, int dir)
{
    boulder = true;
    bx = c.x, by = c.y, bdir = dir;
}

} // namespace

// ---------------------------------------------------------------------------
// No spawner, no boulder
// ---------------------------------------------------------------------------

TEST_F(Headless, WithoutASpawnerTheBoulderNeverMoves)
{
    // Level 6: the boulder falls down its shaft from (15, 6); three ticks
    // leave it at (15, 9) with open cells below it.
    rig::startlevel(6);
    rig::run(3);
    ASSERT_EQ(boulderat(), (Cell{15, 9}));

    // Level 0 has no spawner: its reset clears the flag and leaves the
    // boulder's cell, spawner and roll direction as level 6 left them.
    curlevel = 0;
    initlevel();
    EXPECT_FALSE(boulder);
    EXPECT_EQ(boulderat(), (Cell{15, 9}));
    rig::forgetsounds();
    rig::run(20);
    EXPECT_EQ(boulderat(), (Cell{15, 9}));
    EXPECT_EQ(bsx, 15);
    EXPECT_EQ(bsy, 6);
    EXPECT_EQ(bdir, -1);
    EXPECT_EQ(rig::playcount(SoundBoulderDrop), 0);

    // With the flag down the step does nothing even where a fall, a roll or
    // a respawn would be open to it (here it would fall into the shaft).
    rig::startlevel(6);
    boulder = false;
    bx = 15, by = 7;
    for (int i = 0; i < 5; ++i)
        boulderstep();
    EXPECT_EQ(boulderat(), (Cell{15, 7}));
    // Stuck spot (4, 12): a live boulder would respawn with a sound.
    bx = 4, by = 12;
    boulderstep();
    EXPECT_EQ(boulderat(), (Cell{4, 12}));
    EXPECT_TRUE(rig::sounds().empty());
}

// ---------------------------------------------------------------------------
// One step of the rules, on hand-built situations
// ---------------------------------------------------------------------------

namespace {

struct StepCase {
    const char* name;
    int lvl;
    Cell from;
    int dir;            // roll direction
    Port a, b;
    Cell to;            // the boulder's cell after one step
    bool respawn;       // the step is a respawn (boulderdrop plays once)
};

// Level 6 (bdir -1, spawner (15, 6)): the bottom corridor y = 12 runs from
// x = 4 to 18 over a solid floor, with a Wall at (3, 12); the shaft x = 15
// runs from y = 7 down to y = 12 between Walls at x = 14 and x = 16; row 11
// is open from x = 1 to 18, with a Wall at (0, 11) and the Start at (2, 11).
// Level 22 (bdir +1, spawner (9, 1)): the shaft x = 16 ends on the Hazard
// (16, 14), walled in left, right and below; (17, 9) is a Wall beside the
// shaft; (1, 16) is the left wall of the bottom room, exit cell (2, 16).
const StepCase stepcases[] = {
    // Falling goes before rolling.
    {"FallsThoughItCouldRollLeft", 6, {15, 11}, -1, closed, closed, {15, 12}, false},
    {"FallsThoughItCouldRollRight", 22, {16, 12}, +1, closed, closed, {16, 13}, false},
    {"RollsOverASolidFloor", 6, {10, 12}, -1, closed, closed, {9, 12}, false},

    // A port below is taken before anything else, though a roll is open.
    {"PortABelowLeavesByB", 6, {10, 12}, -1, {true, 10, 13, Down}, {true, 14, 8, Left}, {15, 8}, false},
    {"PortBBelowLeavesByA", 6, {10, 12}, -1, {true, 14, 8, Left}, {true, 10, 13, Down}, {15, 8}, false},
    // With one port open its cell is plain Wall: the boulder rolls along it.
    {"OnlyPortABelowIsFloor", 6, {10, 12}, -1, {true, 10, 13, Down}, {false, 14, 8, Left}, {9, 12}, false},
    {"OnlyPortBBelowIsFloor", 6, {10, 12}, -1, {false, 14, 8, Left}, {true, 10, 13, Down}, {9, 12}, false},

    // A port beside it, on the rolling side, when it can neither fall nor roll.
    {"PortALeftLeavesByB", 6, {4, 12}, -1, {true, 3, 12, Left}, {true, 14, 8, Left}, {15, 8}, false},
    {"PortBLeftLeavesByA", 6, {4, 12}, -1, {true, 14, 8, Left}, {true, 3, 12, Left}, {15, 8}, false},
    {"PortARightLeavesByB", 22, {16, 14}, +1, {true, 17, 14, Right}, {true, 1, 16, Left}, {2, 16}, false},
    {"PortBRightLeavesByA", 22, {16, 14}, +1, {true, 1, 16, Left}, {true, 17, 14, Right}, {2, 16}, false},
    // ... but not while it can fall.
    {"FallsPastAPortOnItsRollingSide", 6, {15, 8}, -1, {true, 14, 8, Left}, {true, 10, 13, Down}, {15, 9}, false},
    {"FallsPastAPortOnItsRollingSideRight", 22, {16, 9}, +1, {true, 17, 9, Right}, {true, 1, 16, Left}, {16, 10}, false},
    // ... and never on the other side: stuck, so it respawns.
    {"PortAOnTheOtherSideIsNotEntered", 22, {16, 14}, +1, {true, 15, 14, Left}, {true, 1, 16, Left}, {9, 1}, true},
    {"PortBOnTheOtherSideIsNotEntered", 22, {16, 14}, +1, {true, 1, 16, Left}, {true, 15, 14, Left}, {9, 1}, true},
    // ... and not when its partner is closed.
    {"OnlyPortABesideIsAWall", 22, {16, 14}, +1, {true, 17, 14, Right}, {false, 1, 16, Left}, {9, 1}, true},
    {"OnlyPortBBesideIsAWall", 6, {4, 12}, -1, {false, 14, 8, Left}, {true, 3, 12, Left}, {15, 6}, true},

    // Both ports on one Wall cell: port A is tested first, so the boulder
    // leaves by port B's exit. (3, 12) on level 6 takes a port from above
    // (direction Down, exit (3, 11)) and from the right (Left, exit (4, 12)).
    {"SharedCellBesideLeavesByBDown", 6, {4, 12}, -1, {true, 3, 12, Left}, {true, 3, 12, Down}, {3, 11}, false},
    {"SharedCellBesideLeavesByBLeft", 6, {4, 12}, -1, {true, 3, 12, Down}, {true, 3, 12, Left}, {4, 12}, false},
    {"SharedCellBelowLeavesByBDown", 6, {3, 11}, -1, {true, 3, 12, Left}, {true, 3, 12, Down}, {3, 11}, false},
    {"SharedCellBelowLeavesByBLeft", 6, {3, 11}, -1, {true, 3, 12, Down}, {true, 3, 12, Left}, {4, 12}, false},

    // Stuck with no port at all.
    {"StuckInACornerRespawns", 6, {4, 12}, -1, closed, closed, {15, 6}, true},
    {"StuckOnAHazardRespawns", 22, {16, 14}, +1, closed, closed, {9, 1}, true},
};

class BoulderStep : public Headless, public ::testing::WithParamInterface<StepCase> {};

} // namespace

TEST_P(BoulderStep, MovesByTheFirstRuleThatApplies)
{
    const StepCase& c = GetParam();
    rig::startlevel(c.lvl);
    placeboulder(c.from, c.dir);
    setports(c.a, c.b);

    boulderstep();

    EXPECT_EQ(boulderat(), c.to);
    EXPECT_EQ(bdir, c.dir) << "the roll direction never changes";
    EXPECT_EQ(rig::playcount(SoundBoulderDrop), c.respawn ? 1 : 0);
    EXPECT_EQ(rig::sounds().size(), c.respawn ? 1u : 0u);
    // The step only reads the ports.
    EXPECT_EQ(paon, c.a.on ? 1 : 0);
    EXPECT_EQ(pbon, c.b.on ? 1 : 0);
    EXPECT_TRUE(boulder);
}

INSTANTIATE_TEST_SUITE_P(Rules, BoulderStep, ::testing::ValuesIn(stepcases),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Whole paths over many game ticks, on the built-in maps
// ---------------------------------------------------------------------------

namespace {

struct Leg {
    int dx, dy, n;      // n ticks of one cell each
};

struct PathCase {
    const char* name;
    int lvl;
    bool byhand;        // boulder put there by hand (else the level's own spawner)
    Cell from;          // spawner cell
    int dir;
    Cell player;        // {0, 0}: the player stays on the Start cell
    std::vector<Leg> legs;   // then it is stuck, and respawns in the next tick
};

// Every path ends stuck in a corner and starts over from the spawner.
const PathCase pathcases[] = {
    // Level 6: SpawnerLeft (15, 6); down the shaft to the floor at y = 12,
    // then left to (4, 12), where (3, 12) and (4, 13) are Walls.
    {"Level6", 6, false, {15, 6}, -1, {0, 0}, {{0, 1, 6}, {-1, 0, 11}}},
    // Level 22: SpawnerRight (9, 1); right over the floor of row 1 to
    // (16, 1), then down the shaft x = 16 (straight past the open (17, 12))
    // onto the Hazard (16, 14), walled in on three sides.
    {"Level22", 22, false, {9, 1}, +1, {0, 0}, {{1, 0, 7}, {0, 1, 13}}},
    // Level 23: SpawnerLeft (16, 9); two cells down, then left along row 11
    // across the Start cell (6, 11) to (1, 11). The player waits at (18, 11),
    // out of its way.
    {"Level23", 23, false, {16, 9}, -1, {18, 11}, {{0, 1, 2}, {-1, 0, 15}}},
    // Level 0 by hand: from (16, 11) left across the Exit (10, 11) up to the
    // Grate at (7, 11).
    {"Level0AcrossTheExit", 0, true, {16, 11}, -1, {0, 0}, {{-1, 0, 8}}},
    // Level 17 by hand: from (4, 10) down through the Hazard (4, 14) to
    // (4, 16), then right along row 16 to (12, 16).
    {"Level17ThroughAHazard", 17, true, {4, 10}, +1, {0, 0}, {{0, 1, 6}, {1, 0, 8}}},
    // Level 14 by hand: from (4, 12) down onto the Hazard (4, 13), right
    // onto the Hazard (5, 13), where it is walled in.
    {"Level14OntoHazards", 14, true, {4, 12}, +1, {0, 0}, {{0, 1, 1}, {1, 0, 1}}},
};

class BoulderPath : public Headless, public ::testing::WithParamInterface<PathCase> {};

} // namespace

TEST_P(BoulderPath, FollowsTheMapTickByTick)
{
    const PathCase& c = GetParam();
    rig::startlevel(c.lvl);
    if (c.byhand) {
        placeboulder(c.from, c.dir);
        bsx = c.from.x, bsy = c.from.y;
    }
    ASSERT_TRUE(boulder);
    ASSERT_EQ(boulderat(), c.from);
    ASSERT_EQ(bdir, c.dir);
    if (c.player.x != 0)
        px = c.player.x, py = c.player.y;
    const Cell player{px, py};

    int tick = 0;
    for (int round = 0; round < 3; ++round) {
        Cell expect = c.from;
        for (const Leg& leg : c.legs)
            for (int i = 0; i < leg.n; ++i) {
                expect.x += leg.dx, expect.y += leg.dy;
                rig::run(1), ++tick;
                ASSERT_EQ(boulderat(), expect) << "tick " << tick;
                ASSERT_TRUE(rig::sounds().empty()) << "tick " << tick;
            }
        rig::run(1), ++tick;
        ASSERT_EQ(boulderat(), c.from) << "respawn at tick " << tick;
        ASSERT_EQ(rig::sounds(), std::vector<int>{SoundBoulderDrop}) << "tick " << tick;
        rig::forgetsounds();
    }
    // Exit, Hazard and Start cells did nothing to the boulder or the game.
    EXPECT_EQ((Cell{px, py}), player);
    EXPECT_EQ(curlevel, c.lvl);
    EXPECT_EQ(levelendtimer, 0);
    EXPECT_EQ(bdir, c.dir);
}

INSTANTIATE_TEST_SUITE_P(Maps, BoulderPath, ::testing::ValuesIn(pathcases),
                         [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Stuck, passing through ports, and what the step leaves for the later phases
// ---------------------------------------------------------------------------

TEST_F(Headless, BoulderStuckOnItsSpawnerRespawnsWithASoundEveryTick)
{
    // Level 6 with the spawner moved by hand into the corner (4, 12):
    // Walls left and below, and only port A open on the Wall at its left.
    rig::startlevel(6);
    placeboulder({4, 12}, -1);
    bsx = 4, bsy = 12;
    rig::openporta(3, 12, Left);
    for (int tick = 1; tick <= 10; ++tick) {
        rig::run(1);
        ASSERT_EQ(boulderat(), (Cell{4, 12})) << "tick " << tick;
        ASSERT_EQ(rig::sounds(), std::vector<int>(tick, SoundBoulderDrop)) << "tick " << tick;
    }
    // Nothing else is reset by a respawn.
    EXPECT_EQ(paon, 1);
    EXPECT_EQ(pbon, 0);
    EXPECT_EQ((Cell{px, py}), (Cell{2, 11}));
    EXPECT_EQ(bdir, -1);
}

TEST_F(Headless, BoulderKeepsRollingLeftAndPingPongsBetweenTwoExitCells)
{
    // Level 6. Port A on (3, 12), opened by a beam flying Left: exit cell
    // (4, 12), exit direction Right. Port B on (0, 11), also Left: exit cell
    // (1, 11), with a Wall under it. Both exits face against the roll, so the
    // Wall beside each exit cell is the port itself.
    rig::startlevel(6);
    rig::openporta(3, 12, Left);
    rig::openportb(0, 11, Left);

    // The usual path: 6 ticks down, 11 left, arriving at (4, 12) in tick 17.
    rig::run(17);
    ASSERT_EQ(boulderat(), (Cell{4, 12}));
    // From the next tick on it enters the port on its left every tick, and
    // never rolls Right, the way the exits face.
    for (int tick = 18; tick <= 30; ++tick) {
        rig::run(1);
        const Cell expect = tick % 2 == 0 ? Cell{1, 11} : Cell{4, 12};
        ASSERT_EQ(boulderat(), expect) << "tick " << tick;
    }
    EXPECT_EQ(bdir, -1);
    EXPECT_TRUE(rig::sounds().empty());
    EXPECT_EQ((Cell{px, py}), (Cell{2, 11})) << "passing beside the player does not touch it";

    // E closes the ports after the boulder's move of that tick (tick 31,
    // back to (4, 12)); the next tick finds it stuck there and it goes back
    // to the spawner.
    rig::hold({ClosePorts});
    rig::run(1);
    ASSERT_EQ(boulderat(), (Cell{4, 12}));
    rig::releaseall();
    rig::run(1);
    EXPECT_EQ(boulderat(), (Cell{15, 6}));
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundBoulderDrop});
}

TEST_F(Headless, BoulderBetweenTwoFloorPortsPassesEveryTick)
{
    // Level 6. Port A in the floor under the shaft, (15, 13), and port B in
    // the floor at (6, 13), both opened by beams flying Down: their exit cells
    // are the cells right above them.
    rig::startlevel(6);
    rig::openporta(15, 13, Down);
    rig::openportb(6, 13, Down);

    // It falls onto (15, 12) like onto any floor: one tick per cell.
    rig::run(6);
    ASSERT_EQ(boulderat(), (Cell{15, 12}));
    // Then the port below takes it every tick, though it could roll.
    for (int tick = 7; tick <= 20; ++tick) {
        rig::run(1);
        const Cell expect = tick % 2 == 1 ? Cell{6, 12} : Cell{15, 12};
        ASSERT_EQ(boulderat(), expect) << "tick " << tick;
    }
    EXPECT_TRUE(rig::sounds().empty());

    // With port B closed, port A's cell is floor again: it rolls on left.
    pbon = 0;
    rig::run(1);
    EXPECT_EQ(boulderat(), (Cell{14, 12}));
    EXPECT_EQ(bdir, -1);
}

TEST_F(Headless, BoulderMovingOntoThePlayerKillsInTheFirstDeathCheck)
{
    // Level 22: the player waits on the spawner (9, 1), on solid ground. The
    // boulder rolls off it in tick 1, is stuck on the Hazard (16, 14) after
    // tick 20, and respawns onto the player in tick 21.
    rig::startlevel(22);
    px = 9, py = 1;
    rig::run(20);
    ASSERT_EQ(boulderat(), (Cell{16, 14}));
    ASSERT_EQ((Cell{px, py}), (Cell{9, 1}));
    ASSERT_TRUE(rig::sounds().empty());

    // The death comes before the player move: the reset player, back on the
    // Start (2, 17), already walks one cell right in that tick.
    rig::hold({WalkRight});
    rig::run(1);
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundBoulderDrop, SoundDead}));
    EXPECT_EQ((Cell{px, py}), (Cell{3, 17}));
    EXPECT_EQ(boulderat(), (Cell{9, 1}));

    // Level 7: the player stands on its Start (16, 12). The boulder falls
    // from (18, 6) to (18, 11), rolls to (17, 11), falls to (17, 12), and
    // rolls onto the player in tick 8.
    rig::startlevel(7);
    rig::run(7);
    ASSERT_EQ(boulderat(), (Cell{17, 12}));
    ASSERT_TRUE(rig::sounds().empty());
    rig::hold({WalkLeft});
    rig::run(1);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundDead});
    EXPECT_EQ((Cell{px, py}), (Cell{15, 12})) << "reset, then walked left in the same tick";
    EXPECT_EQ(boulderat(), (Cell{18, 6}));
}
