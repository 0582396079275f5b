// Port exits: where an object comes out of a port and which way it faces,
// and the entry test every mover makes (port A first, both ports open).
#include "rulesrig.h"

#include <climits>
#include <vector>

namespace {

class Ports : public Headless {};

// One row of the exit table, for a port on the Wall cell (7, 3).
struct ExitCase {
    int dir;
    int exitx, exity, exitdir;
};

// The exit cell is one step out of the Wall against the port's direction; the
// exit direction is the reverse of the port's.
const ExitCase exits[] = {
    {Up, 7, 4, Down},      // a port in a ceiling: out below it
    {Down, 7, 2, Up},      // a floor port: out above it
    {Left, 8, 3, Right},   // the Wall is on the exit cell's left
    {Right, 6, 3, Left},   // the Wall is on the exit cell's right
};

TEST_F(Ports, BeamLeavesByTheExitCellFacingOutOfTheWall)
{
    for (const ExitCase& c : exits) {
        SCOPED_TRACE(testing::Message() << "port direction " << c.dir);
        shooting = true;
        scol = true;
        sx = 0, sy = 0, sdir = c.dir;
        teleportbeam(7, 3, c.dir);
        EXPECT_EQ(sx, c.exitx);
        EXPECT_EQ(sy, c.exity);
        EXPECT_EQ(sdir, c.exitdir);
        EXPECT_TRUE(shooting);
        EXPECT_TRUE(scol);
    }
}

TEST_F(Ports, PlayerWithMomentumLeavesFacingTheExitDirection)
{
    for (const ExitCase& c : exits) {
        SCOPED_TRACE(testing::Message() << "port direction " << c.dir);
        px = 0, py = 0;
        pm = 3, pmdir = Down;
        teleport(7, 3, c.dir);
        EXPECT_EQ(px, c.exitx);
        EXPECT_EQ(py, c.exity);
        EXPECT_EQ(pmdir, c.exitdir);
        EXPECT_EQ(pm, 3);
    }
}

// Without momentum the player just drops out: pmdir stays Down whichever way
// the exit faces.
TEST_F(Ports, PlayerWithoutMomentumKeepsFallingDirection)
{
    for (const ExitCase& c : exits) {
        SCOPED_TRACE(testing::Message() << "port direction " << c.dir);
        px = 0, py = 0;
        pm = 0, pmdir = Down;
        teleport(7, 3, c.dir);
        EXPECT_EQ(px, c.exitx);
        EXPECT_EQ(py, c.exity);
        EXPECT_EQ(pmdir, Down);
        EXPECT_EQ(pm, 0);
    }
}

TEST_F(Ports, BoulderLeavesByTheExitCellAndKeepsRolling)
{
    for (int roll : {-1, +1})
        for (const ExitCase& c : exits) {
            SCOPED_TRACE(testing::Message() << "port direction " << c.dir << ", roll " << roll);
            bx = 0, by = 0, bdir = roll;
            teleportboulder(7, 3, c.dir);
            EXPECT_EQ(bx, c.exitx);
            EXPECT_EQ(by, c.exity);
            EXPECT_EQ(bdir, roll);
        }
}

// A direction outside 0..3 never comes from a port, and moves nothing.
TEST_F(Ports, ExitWithInvalidDirectionChangesNothing)
{
    for (int d : {-1, 4, 7, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "direction " << d);
        px = 11, py = 12, pm = 5, pmdir = Left;
        sx = 13, sy = 14, sdir = Up;
        bx = 15, by = 16, bdir = -1;
        teleport(7, 3, d);
        teleportbeam(7, 3, d);
        teleportboulder(7, 3, d);
        EXPECT_EQ(px, 11);
        EXPECT_EQ(py, 12);
        EXPECT_EQ(pm, 5);
        EXPECT_EQ(pmdir, Left);
        EXPECT_EQ(sx, 13);
        EXPECT_EQ(sy, 14);
        EXPECT_EQ(sdir, Up);
        EXPECT_EQ(bx, 15);
        EXPECT_EQ(by, 16);
        EXPECT_EQ(bdir, -1);
    }
}

// The boulder of level 6 rolls left along the floor into a port in the left
// wall and comes out of a port that faces right; it goes on rolling left.
TEST_F(Ports, BoulderRollingLeftThroughAPortStillRollsLeft)
{
    rig::startlevel(6);
    ASSERT_TRUE(boulder);
    ASSERT_EQ(bdir, -1);
    rig::openporta(3, 12, Left);    // the floor's left end
    rig::openportb(0, 10, Left);    // exit cell (1, 10), facing right
    bx = 4, by = 12;                // can neither fall nor roll on

    boulderstep();
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(by, 10);
    EXPECT_EQ(bdir, -1);

    boulderstep();    // falls to the floor
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(by, 11);

    // Rolling left it meets the Wall at (0, 11) and goes back to its spawner;
    // rolling right it would have moved on to (2, 11).
    boulderstep();
    EXPECT_EQ(bx, 15);
    EXPECT_EQ(by, 6);
    EXPECT_EQ(rig::playcount(SoundBoulderDrop), 1);
}

// The port entry test, seen through an exit operation that records its calls.
struct ExitCall {
    int x, y, d;
};
std::vector<ExitCall> exitcalls;
void recordexit(int x, int y, int d) { exitcalls.push_back({x, y, d}); }

class PortEntry : public Ports {
protected:
    void SetUp() override
    {
        Ports::SetUp();
        exitcalls.clear();
    }
};

TEST_F(PortEntry, EnteringOnePortLeavesByTheOther)
{
    rig::openporta(3, 4, Up);
    rig::openportb(9, 2, Left);

    EXPECT_TRUE(enterport(3, 4, recordexit));
    ASSERT_EQ(exitcalls.size(), 1u);
    EXPECT_EQ(exitcalls[0].x, 9);
    EXPECT_EQ(exitcalls[0].y, 2);
    EXPECT_EQ(exitcalls[0].d, Left);

    exitcalls.clear();
    EXPECT_TRUE(enterport(9, 2, recordexit));
    ASSERT_EQ(exitcalls.size(), 1u);
    EXPECT_EQ(exitcalls[0].x, 3);
    EXPECT_EQ(exitcalls[0].y, 4);
    EXPECT_EQ(exitcalls[0].d, Up);

    // Cells beside a port, or sharing only its row or column, are no ports.
    exitcalls.clear();
    const ExitCall near[] = {{3, 2, 0}, {9, 4, 0}, {4, 4, 0}, {3, 3, 0}, {8, 2, 0}, {9, 3, 0}};
    for (const ExitCall& c : near)
        EXPECT_FALSE(enterport(c.x, c.y, recordexit)) << c.x << "," << c.y;
    EXPECT_TRUE(exitcalls.empty());
}

// Both ports on one cell: port A is tested first and matches, so whatever
// enters comes out of port B, once.
TEST_F(PortEntry, BothPortsOnOneCellLeaveByPortB)
{
    rig::openporta(5, 5, Up);
    rig::openportb(5, 5, Right);
    EXPECT_TRUE(enterport(5, 5, recordexit));
    ASSERT_EQ(exitcalls.size(), 1u);
    EXPECT_EQ(exitcalls[0].x, 5);
    EXPECT_EQ(exitcalls[0].y, 5);
    EXPECT_EQ(exitcalls[0].d, Right);

    // The same through a real exit: the beam comes out of B's exit cell.
    sx = 5, sy = 5, sdir = Down;
    EXPECT_TRUE(enterport(5, 5, teleportbeam));
    EXPECT_EQ(sx, 4);
    EXPECT_EQ(sy, 5);
    EXPECT_EQ(sdir, Left);
}

// A port whose partner is closed is a plain Wall to every mover.
TEST_F(PortEntry, OnlyOnePortOpenNeverMatches)
{
    rig::openporta(3, 4, Up);
    rig::openportb(9, 2, Left);

    pbon = 0;
    EXPECT_FALSE(enterport(3, 4, recordexit));
    EXPECT_FALSE(enterport(9, 2, recordexit));

    pbon = 1;
    paon = 0;
    EXPECT_FALSE(enterport(3, 4, recordexit));
    EXPECT_FALSE(enterport(9, 2, recordexit));

    pbon = 0;
    EXPECT_FALSE(enterport(3, 4, recordexit));
    EXPECT_TRUE(exitcalls.empty());
}

} // namespace
