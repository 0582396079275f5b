// The player's movement: falling and momentum, walking, ports, deaths and the
// exit. Situations are built on the built-in levels by placing the player and
// the ports directly; the cells each test relies on are named beside it.
#include "rulesrig.h"

#include <vector>

namespace {

struct Cell {
    int x, y;
};

struct Port {
    int x, y, dir;
};

void place(int x, int y)
{
    px = x;
    py = y;
}

// The frame shows the player (its green square) on level cell (x, y).
bool playerdrawnat(int x, int y) { return rig::cellcode(x, y) == Player; }

} // namespace

// Every test starts on a freshly reset level 0.
class PlayerMove : public Headless {};

// Level 1: column 10 is open from row 3 down to row 16, with Wall at row 17.
TEST_F(PlayerMove, FreeFallBuildsMomentumToSevenAndLandingClearsIt)
{
    rig::startlevel(1);
    place(10, 3);
    for (int n = 1; n <= 13; ++n) {
        rig::run(1);
        SCOPED_TRACE(n);
        EXPECT_EQ(px, 10);
        EXPECT_EQ(py, 3 + n);
        EXPECT_EQ(pm, n < 7 ? n : 7);
        EXPECT_EQ(pmdir, Down);
    }
    rig::run(1);    // lands on row 17
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);
}

// Level 0: the room is x 3 to 16, rows 8 to 11, on a Wall floor (row 12);
// a Grate column stands at x 7. Both arrows: the Right move is made first and
// the Left move starts from wherever it ended.
TEST_F(PlayerMove, BothArrowsMoveRightThenLeft)
{
    struct Case {
        const char* what;
        int x;
        bool ports;
        Port a, b;
        Cell end;
    };
    const Case cases[] = {
        {"right open, Wall on the left: back on its own cell", 3, false, {}, {}, {3, 11}},
        {"right and left open: back on its own cell", 5, false, {}, {}, {5, 11}},
        {"Grate on the right: one cell left", 6, false, {}, {}, {5, 11}},
        {"Wall on the right: one cell left", 16, false, {}, {}, {15, 11}},
        // Port A in the right wall, port B in the ceiling with its exit at
        // (10, 8): the Left move is made from there.
        {"through a port, then left of its exit", 16, true, {17, 11, Right}, {10, 7, Up}, {9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(0);
        place(c.x, 11);
        if (c.ports) {
            rig::openporta(c.a.x, c.a.y, c.a.dir);
            rig::openportb(c.b.x, c.b.y, c.b.dir);
        }
        rig::hold({WalkRight, WalkLeft});
        rig::run(1);
        EXPECT_EQ(px, c.end.x);
        EXPECT_EQ(py, c.end.y);
        EXPECT_EQ(pm, 0);
        EXPECT_EQ(pmdir, Down);
    }
}

// Walking sideways into a port works only when the port the player would
// leave by is not a floor port; a refused port A is no reason to skip port B.
TEST_F(PlayerMove, WalkingIntoAPort)
{
    struct Case {
        const char* what;
        int lvl;
        Cell from;
        Action arrow;
        Port a, b;
        bool aopen, bopen;
        Cell end;
    };
    const Case cases[] = {
        // Level 0: right wall x 17, left wall x 2, floor row 12.
        {"into A, B in the left wall", 0, {16, 11}, WalkRight, {17, 11, Right}, {2, 9, Left}, true, true, {3, 9}},
        {"into A, B a floor port", 0, {16, 11}, WalkRight, {17, 11, Right}, {10, 12, Down}, true, true, {16, 11}},
        {"into B, A in the left wall", 0, {16, 11}, WalkRight, {2, 9, Left}, {17, 11, Right}, true, true, {3, 9}},
        {"into B, A a floor port", 0, {16, 11}, WalkRight, {10, 12, Down}, {17, 11, Right}, true, true, {16, 11}},
        {"left into A, B in the right wall", 0, {3, 11}, WalkLeft, {2, 11, Left}, {17, 10, Right}, true, true, {16, 10}},
        {"into A while B is closed", 0, {16, 11}, WalkRight, {17, 11, Right}, {2, 9, Left}, true, false, {16, 11}},
        {"into B while A is closed", 0, {16, 11}, WalkRight, {2, 9, Left}, {17, 11, Right}, false, true, {16, 11}},
        // Level 13: the Wall (10, 8) has Open cells left, right and above it;
        // (11, 8) stands on the Wall (11, 9). Port A was opened from the left
        // (exit (9, 8)), port B from above (a floor port, exit (10, 7)). The
        // port A test refuses, and the port B test lets the player through to
        // port A's exit.
        {"both on one cell, B a floor port", 13, {11, 8}, WalkLeft, {10, 8, Right}, {10, 8, Down}, true, true, {9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(c.lvl);
        place(c.from.x, c.from.y);
        rig::openporta(c.a.x, c.a.y, c.a.dir);
        rig::openportb(c.b.x, c.b.y, c.b.dir);
        paon = c.aopen;
        pbon = c.bopen;
        rig::hold({c.arrow});
        rig::run(1);
        EXPECT_EQ(px, c.end.x);
        EXPECT_EQ(py, c.end.y);
        EXPECT_EQ(pm, 0);
        EXPECT_EQ(pmdir, Down);
    }
}

namespace {

// Level 1: the drop down column 10 from row 3 ends on the floor cell
// (10, 17), which holds port A (a floor port). After 13 falling ticks the
// player has pm 7, and the 14th tick takes it through the port.
void dropintofloorport(Port b)
{
    rig::startlevel(1);
    place(10, 3);
    rig::openporta(10, 17, Down);
    rig::openportb(b.x, b.y, b.dir);
    rig::run(13);
    ASSERT_EQ(py, 16);
    ASSERT_EQ(pm, 7);
    rig::run(1);
}

} // namespace

// Port B in the left wall at (2, 13): its exit (3, 13) has open cells to its
// right up to x 13, and open cells under all of them (row 14).
TEST_F(PlayerMove, LongFallIntoFloorPortFliesSixCellsSideways)
{
    dropintofloorport({2, 13, Left});
    EXPECT_EQ(px, 3);
    EXPECT_EQ(py, 13);
    EXPECT_EQ(pm, 6);
    EXPECT_EQ(pmdir, Right);
    for (int n = 1; n <= 6; ++n) {
        rig::run(1);
        SCOPED_TRACE(n);
        EXPECT_EQ(px, 3 + n);
        EXPECT_EQ(py, 13);
        EXPECT_EQ(pm, 6 - n);
        EXPECT_EQ(pmdir, n < 6 ? Right : Down);
    }
    rig::run(1);    // momentum spent: falls from (9, 13)
    EXPECT_EQ(px, 9);
    EXPECT_EQ(py, 14);
}

// How far a flight carries. Momentum grows by 2 for every cell fallen, to at
// most 8, and every pass takes 1 off it: a falling player carries 1 more for
// each cell fallen, up to 7 at the end of a pass.
// - Walking into a port in a wall while falling takes the momentum of that
//   pass's fall along: after n cells, a flight of n cells, at most 7.
// - A fall into a floor port enters it in a pass without a fall: after n
//   cells, a flight of n - 1 cells, at most 6.
// Level 1: the shaft is column 10, open from row 3 down to row 16, its left
// side the Wall (9, 3..12), its floor the Wall (10, 17). Port B in the left
// wall at (2, 13) sends the player flying Right from (3, 13) over open cells
// up to x 13, with open cells under them (row 14).
TEST_F(PlayerMove, AFlightCarriesOneCellPerCellFallenUpToALimit)
{
    struct Case {
        const char* what;
        int from;        // the row the player falls from, in column 10
        Port a;
        int fallen;      // cells fallen before going through port A
        int cells;       // carried out of port B
    };
    const Case cases[] = {
        {"wall port, 1 cell", 3, {9, 4, Left}, 1, 1},
        {"wall port, 2 cells", 3, {9, 5, Left}, 2, 2},
        {"wall port, 5 cells", 3, {9, 8, Left}, 5, 5},
        {"wall port, 6 cells", 3, {9, 9, Left}, 6, 6},
        {"wall port, 7 cells", 3, {9, 10, Left}, 7, 7},
        {"wall port, 8 cells", 3, {9, 11, Left}, 8, 7},
        {"wall port, 9 cells", 3, {9, 12, Left}, 9, 7},
        {"floor port, 1 cell", 15, {10, 17, Down}, 1, 0},
        {"floor port, 2 cells", 14, {10, 17, Down}, 2, 1},
        {"floor port, 6 cells", 10, {10, 17, Down}, 6, 5},
        {"floor port, 7 cells", 9, {10, 17, Down}, 7, 6},
        {"floor port, 8 cells", 8, {10, 17, Down}, 8, 6},
        {"floor port, 13 cells", 3, {10, 17, Down}, 13, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(1);
        place(10, c.from);
        rig::openporta(c.a.x, c.a.y, c.a.dir);
        rig::openportb(2, 13, Left);
        const bool wall = c.a.dir == Left;
        rig::hold(wall ? std::vector<Action>{WalkLeft} : std::vector<Action>{});
        int passes = 0;
        while (px != 3 && passes < 20) {
            rig::run(1);
            ++passes;
        }
        ASSERT_EQ(px, 3);
        ASSERT_EQ(py, 13);
        EXPECT_EQ(passes, wall ? c.fallen : c.fallen + 1);
        rig::releaseall();
        int carried = 0;
        while (pmdir == Right && carried < 20) {
            rig::run(1);
            ++carried;
        }
        EXPECT_EQ(px - 3, c.cells);
        EXPECT_EQ(carried, c.cells);
        EXPECT_EQ(py, 13);
    }
}

// Port B in the left wall at (2, 16): its exit (3, 16) stands on the floor.
TEST_F(PlayerMove, ExitOverSolidGroundGivesNoSidewaysMove)
{
    dropintofloorport({2, 16, Left});
    EXPECT_EQ(px, 3);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 6);
    EXPECT_EQ(pmdir, Right);
    rig::run(1);
    EXPECT_EQ(px, 3);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);
}

// Level 1 with two floor ports: A at (10, 17) under the shaft, B at (5, 17)
// in the floor of the lower room, whose ceiling over x 5 is the Wall (5, 12).
// A fall from (10, 9) reaches A with pm 7 in the 8th tick and climbs out of B.
TEST_F(PlayerMove, UpwardFlightEndsAgainstTheCeilingAndFallsBackThroughThePort)
{
    rig::startlevel(1);
    place(10, 9);
    rig::openporta(10, 17, Down);
    rig::openportb(5, 17, Down);
    rig::run(8);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 6);
    EXPECT_EQ(pmdir, Up);

    // Carried up: right above B the cell below is B's own Wall cell.
    for (int n = 1; n <= 3; ++n) {
        rig::run(1);
        SCOPED_TRACE(n);
        EXPECT_EQ(px, 5);
        EXPECT_EQ(py, 16 - n);
        EXPECT_EQ(pm, 6 - n);
        EXPECT_EQ(pmdir, Up);
    }
    rig::run(1);    // the Wall (5, 12) ends the climb with momentum left
    EXPECT_EQ(py, 13);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);

    rig::run(3);    // falls back to (5, 16), pm 1, 2, 3
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 3);
    rig::run(1);    // onto B again: out of A's exit, flying up
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pmdir, Up);
}

// Same ports: E held in the tick of the exit closes them after the player has
// come out. B's cell is then plain Wall under the player, which lands.
TEST_F(PlayerMove, PortsClosedUnderAPlayerJustOutOfAFloorPort)
{
    rig::startlevel(1);
    place(10, 9);
    rig::openporta(10, 17, Down);
    rig::openportb(5, 17, Down);
    rig::run(7);
    rig::hold({ClosePorts});
    rig::run(1);
    rig::releaseall();
    ASSERT_EQ(paon, 0);
    ASSERT_EQ(pbon, 0);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 6);
    rig::run(1);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);
}

// Two floor ports and a player without momentum standing on one: each tick's
// fall step moves it to the other's exit cell, without momentum, until it
// walks off.
TEST_F(PlayerMove, TwoFloorPortsPassAStillPlayerBackAndForth)
{
    rig::startlevel(1);
    place(5, 16);
    rig::openporta(10, 17, Down);
    rig::openportb(5, 17, Down);
    for (int n = 1; n <= 4; ++n) {
        rig::run(1);
        SCOPED_TRACE(n);
        EXPECT_EQ(px, n % 2 ? 10 : 5);
        EXPECT_EQ(py, 16);
        EXPECT_EQ(pm, 0);
        EXPECT_EQ(pmdir, Down);
    }
    rig::hold({WalkRight});    // passed to (10, 16), then walks to (11, 16)
    rig::run(1);
    EXPECT_EQ(px, 11);
    rig::releaseall();
    rig::run(1);
    EXPECT_EQ(px, 11);
    EXPECT_EQ(py, 16);
}

// Level 0: flying Left along row 9 over open cells, the player meets the
// Grate (7, 9) and loses its momentum there. Arrows do nothing while it is
// carried, whichever are held.
TEST_F(PlayerMove, CarriedFlightStopsAtAGrateAndIgnoresTheArrows)
{
    struct Case {
        const char* what;
        std::vector<Action> keys;
    };
    const Case cases[] = {
        {"no arrow", {}},
        {"Right held", {WalkRight}},
        {"Left held", {WalkLeft}},
        {"both held", {WalkRight, WalkLeft}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(0);
        place(10, 9);
        pm = 4;
        pmdir = Left;
        rig::hold(c.keys);
        rig::run(1);
        EXPECT_EQ(px, 9);
        EXPECT_EQ(py, 9);
        EXPECT_EQ(pm, 3);
        rig::run(1);
        EXPECT_EQ(px, 8);
        EXPECT_EQ(py, 9);
        EXPECT_EQ(pm, 2);
        rig::run(1);    // the Grate is in the way
        EXPECT_EQ(px, 8);
        EXPECT_EQ(py, 9);
        EXPECT_EQ(pm, 0);
        EXPECT_EQ(pmdir, Down);
        rig::run(1);    // not carried any more: falls
        EXPECT_EQ(py, 10);
        EXPECT_EQ(pm, 1);
        EXPECT_EQ(pmdir, Down);
    }
}

// Level 0: falling down the right wall from (16, 8) with Right held, the
// player walks into port A at (17, 10) in its second falling tick. It has
// momentum then, so it leaves port B (left wall, exit (3, 9)) flying Right.
TEST_F(PlayerMove, WalkingInTheAirIntoAPortGivesMomentumOutOfTheOther)
{
    place(16, 8);
    rig::openporta(17, 10, Right);
    rig::openportb(2, 9, Left);
    rig::hold({WalkRight});
    rig::run(1);    // falls to (16, 9); the Wall (17, 9) holds no port
    EXPECT_EQ(px, 16);
    EXPECT_EQ(py, 9);
    EXPECT_EQ(pm, 1);
    rig::run(1);    // falls to (16, 10), walks into port A
    EXPECT_EQ(px, 3);
    EXPECT_EQ(py, 9);
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pmdir, Right);
    rig::run(1);    // carried: one cell, no fall, no walk
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 9);
    EXPECT_EQ(pm, 1);
    rig::run(1);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 9);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);
    rig::run(1);    // falls and walks: diagonally
    EXPECT_EQ(px, 6);
    EXPECT_EQ(py, 10);
}

// Level 3: the shaft at x 4 ends in the Hazard (4, 13). The Hazard is tested
// only at the start of a tick, so the player that falls onto it is still
// there, and drawn there, at the end of that tick. The next tick's first
// check kills it, and every later phase of that tick, the drawing too, works
// on the reset level: the player walks from its Start (2, 8) to (3, 8), and
// the beam and the ports are gone.
TEST_F(PlayerMove, HazardKillsAtTheStartOfTheNextTickWhichGoesOnFromTheStart)
{
    rig::startlevel(3);
    place(4, 12);
    rig::run(1);
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 13);
    EXPECT_TRUE(playerdrawnat(4, 13));
    EXPECT_EQ(rig::playcount(SoundDead), 0);

    shooting = true, sx = 10, sy = 7, sdir = Right, scol = false;
    rig::openporta(0, 7, Left);
    rig::openportb(19, 7, Right);
    rig::hold({WalkRight});
    rig::run(1);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundDead});
    EXPECT_EQ(curlevel, 3);
    EXPECT_EQ(px, 3);
    EXPECT_EQ(py, 8);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pmdir, Down);
    EXPECT_TRUE(playerdrawnat(3, 8));
    EXPECT_EQ(rig::cellcode(4, 13), Hazard);   // the Hazard, bare
    EXPECT_EQ(rig::cellcode(11, 7), Open);     // no beam
    EXPECT_EQ(rig::cellcode(0, 7), Wall);      // no ports
    EXPECT_EQ(rig::cellcode(19, 7), Wall);
    EXPECT_EQ(rig::cellcode(-1, 7), Empty);    // and no port view
}

// A level without a boulder keeps the last boulder's cell, and that cell
// kills nobody: not the player standing on it (first death check), nor the
// player falling onto it (crush check).
TEST_F(PlayerMove, LeftoverBoulderCellKillsNobody)
{
    struct Case {
        const char* what;
        Cell from, end;
    };
    // Level 0: (12, 9) is open, (12, 10) open below it.
    const Case cases[] = {
        {"standing on it", {12, 9}, {12, 10}},
        {"falling onto it", {12, 8}, {12, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(6);    // a level with a boulder
        curlevel = 0;
        initlevel();
        ASSERT_FALSE(boulder);
        bx = 12, by = 9;
        place(c.from.x, c.from.y);
        rig::run(1);
        EXPECT_EQ(px, c.end.x);
        EXPECT_EQ(py, c.end.y);
        EXPECT_TRUE(rig::sounds().empty());
    }
}

// Level 6: the boulder rolls Left from (18, 12) onto the Exit (17, 12) in the
// boulder step, and the player walks onto it from (16, 12). The crush check
// restarts the level, and the exit check then finds the Start cell.
TEST_F(PlayerMove, CrushOnTheExitRestartsTheLevelInsteadOfEndingIt)
{
    rig::startlevel(6);
    place(16, 12);
    bx = 18;
    by = 12;
    rig::hold({WalkRight});
    rig::run(1);
    EXPECT_EQ(px, 2);
    EXPECT_EQ(py, 11);
    EXPECT_EQ(bx, 15);    // back on its spawner
    EXPECT_EQ(by, 6);
    EXPECT_EQ(levelendtimer, 0);
    EXPECT_EQ(rig::playcount(SoundDead), 1);
    EXPECT_EQ(rig::playcount(SoundFinish), 0);
    EXPECT_EQ(curlevel, 6);
}

// Level 22: the boulder falls from (16, 13) onto the Hazard (16, 14) where the
// player stands. One death, one dead sound; the crush check then finds the
// player on the Start cell (2, 17) and the boulder on its spawner (9, 1).
TEST_F(PlayerMove, HazardAndBoulderTogetherKillOnce)
{
    rig::startlevel(22);
    place(16, 14);
    bx = 16;
    by = 13;
    rig::run(1);
    EXPECT_EQ(px, 2);
    EXPECT_EQ(py, 17);
    EXPECT_EQ(bx, 9);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundDead});
}

// Any move of the player move onto the Exit starts the pause in that tick.
TEST_F(PlayerMove, ReachingTheExitStartsThePauseInTheSameTick)
{
    struct Case {
        const char* what;
        int lvl;
        Cell from;
        bool right;
        bool ports;
        Port a, b;
        int ticks;
        Cell exitcell;
    };
    const Case cases[] = {
        // Level 0: Exit (10, 11) on the floor, Open (9, 11) beside it.
        {"walking", 0, {9, 11}, true, false, {}, {}, 1, {10, 11}},
        // Level 1: Exit (16, 5), Open (16, 3) and (16, 4) above it.
        {"falling", 1, {16, 3}, false, false, {}, {}, 2, {16, 5}},
        // Level 0: the Start cell stands on port A; port B lies in the
        // floor right under the Exit, so its exit cell is the Exit.
        {"out of a port", 0, {5, 11}, false, true, {5, 12, Down}, {10, 12, Down}, 1, {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(c.lvl);
        place(c.from.x, c.from.y);
        if (c.ports) {
            rig::openporta(c.a.x, c.a.y, c.a.dir);
            rig::openportb(c.b.x, c.b.y, c.b.dir);
        }
        if (c.right)
            rig::hold({WalkRight});
        rig::run(c.ticks - 1);
        EXPECT_EQ(levelendtimer, 0);
        rig::run(1);
        EXPECT_EQ(px, c.exitcell.x);
        EXPECT_EQ(py, c.exitcell.y);
        EXPECT_EQ(levelendtimer, 20);
        EXPECT_EQ(rig::playcount(SoundFinish), 1);
        EXPECT_TRUE(playerdrawnat(c.exitcell.x, c.exitcell.y));
    }
}
