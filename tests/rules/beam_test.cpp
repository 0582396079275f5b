// The beam: firing and its latch, the flight through ports and past the
// boulder, the ports it opens and E closes, and how it is drawn.
//
// Level 0 is one room: Walls at x = 2 and x = 17 and at y = 7 and y = 12,
// a Grate column at x = 7 (y 8 to 11), the Exit at (10, 11), and the player
// standing on the floor at (5, 11).
#include "rulesrig.h"

#include <vector>

namespace {

class Beam : public Headless {};

// One tick with every key up, so that the next press fires.
void arm()
{
    rig::releaseall();
    rig::run(1);
}

// Cells of the display grid holding the code, after a tick's composition.
int cellsdrawn(int code)
{
    int n = 0;
    for (int x = 0; x < displaysize; ++x)
        for (int y = 0; y < displaysize; ++y)
            n += display[x][y] == code;
    return n;
}

// What a level cell shows: its display code, which draws in its colour
// (light red for BeamA, light blue for BeamB, red PortA, blue PortB, white
// Wall, green Player, brown Boulder).
int cellcolour(int x, int y) { return rig::cellcode(x, y); }

int pink() { return BeamA; }
int lightblue() { return BeamB; }
int red() { return PortA; }
int blue() { return PortB; }
int white() { return Wall; }
int green() { return Player; }
int brown() { return Boulder; }

// A beam in flight put down by hand.
void flying(int x, int y, int dir, bool portb)
{
    shooting = true;
    sx = x, sy = y, sdir = dir, scol = portb;
}

// ---------------------------------------------------------------------------
// Trigger
// ---------------------------------------------------------------------------

struct FireCase {
    std::vector<Action> keys;
    int dir, x, y;    // the player stands at (5, 11)
};

TEST_F(Beam, FirstHeldKeyInOrderWSADFires)
{
    const FireCase cases[] = {
        {{FireUp, FireDown, FireLeft, FireRight}, Up, 5, 10},
        {{FireDown, FireLeft, FireRight}, Down, 5, 12},
        {{FireLeft, FireRight}, Left, 4, 11},
        {{FireRight}, Right, 6, 11},
        {{FireUp, FireRight}, Up, 5, 10},
        {{FireDown, FireLeft}, Down, 5, 12},
        {{FireUp, FireLeft}, Up, 5, 10},
        {{FireDown, FireRight}, Down, 5, 12},
    };
    for (bool shift : {false, true})
        for (const FireCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "direction " << c.dir << ", keys " << c.keys.size()
                                            << (shift ? ", Left Shift" : ""));
            std::vector<Action> keys = c.keys;
            if (shift)
                keys.push_back(OpenPortB);
            rig::hold(keys);
            canfire = true;
            shooting = false;
            scol = !shift;
            rig::forgetsounds();

            trigger();
            EXPECT_TRUE(shooting);
            EXPECT_FALSE(canfire);
            EXPECT_EQ(sdir, c.dir);
            EXPECT_EQ(sx, c.x);
            EXPECT_EQ(sy, c.y);
            EXPECT_EQ(scol, shift);
            EXPECT_EQ(rig::sounds(), std::vector<int>{SoundShoot});
        }
}

TEST_F(Beam, OneShotPerPress)
{
    // A level starts with the latch clear: a key already down fires nothing.
    rig::hold({FireRight});
    for (int i = 0; i < 3; ++i)
        trigger();
    EXPECT_FALSE(shooting);
    EXPECT_TRUE(rig::sounds().empty());

    rig::releaseall();
    trigger();
    EXPECT_TRUE(canfire);
    EXPECT_FALSE(shooting);    // letting go only sets the latch

    rig::hold({FireRight});
    trigger();
    EXPECT_TRUE(shooting);
    EXPECT_EQ(rig::playcount(SoundShoot), 1);

    // Held on, or changed for another fire key without letting all go.
    shooting = false;
    for (int i = 0; i < 10; ++i)
        trigger();
    rig::hold({FireLeft});
    trigger();
    rig::hold({FireUp, FireDown});
    trigger();
    EXPECT_FALSE(shooting);
    EXPECT_EQ(rig::playcount(SoundShoot), 1);

    // Shift, E and the arrows are no fire keys: holding them counts as all up.
    rig::hold({OpenPortB, ClosePorts, WalkLeft, WalkRight});
    trigger();
    EXPECT_TRUE(canfire);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(rig::playcount(SoundShoot), 1);

    rig::hold({FireLeft});
    trigger();
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sdir, Left);
    EXPECT_EQ(rig::playcount(SoundShoot), 2);
}

// After any level reset a fire key held through it fires nothing until a tick
// has seen all four fire keys up.
TEST_F(Beam, LevelResetClearsTheLatch)
{
    struct Reset {
        const char* name;
        void (*run)();
    };
    const Reset resets[] = {
        {"death", [] { die(); }},
        {"level reset", [] { initlevel(); }},
        {"next level", [] { levelendtimer = 1; countdown(); }},
    };
    for (const Reset& r : resets) {
        SCOPED_TRACE(r.name);
        rig::startlevel(0);
        arm();
        ASSERT_TRUE(canfire);

        rig::hold({FireRight});
        r.run();
        EXPECT_FALSE(canfire);
        rig::run(5);
        EXPECT_EQ(rig::playcount(SoundShoot), 0);
        EXPECT_FALSE(shooting);

        arm();
        rig::hold({FireRight});
        rig::run(1);
        EXPECT_EQ(rig::playcount(SoundShoot), 1);
    }
}

// A death in the first death check clears the latch before the trigger of the
// same tick, so a shot pressed in that tick is lost.
TEST_F(Beam, DeathInTheTickOfAPressFiresNothing)
{
    rig::startlevel(22);
    arm();
    ASSERT_TRUE(canfire);
    ASSERT_EQ(level[22][14][16], Hazard);
    px = 16, py = 14;

    rig::hold({FireRight});
    rig::run(1);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundDead});
    EXPECT_EQ(px, 2);    // back on the Start cell
    EXPECT_EQ(py, 17);
    EXPECT_FALSE(shooting);

    rig::run(4);
    EXPECT_EQ(rig::playcount(SoundShoot), 0);

    arm();
    rig::hold({FireRight});
    rig::run(1);
    EXPECT_EQ(rig::playcount(SoundShoot), 1);
    EXPECT_TRUE(shooting);
}

// Which port a beam opens is fixed when it is fired.
TEST_F(Beam, LeftShiftCountsOnlyAtTheMomentOfFiring)
{
    for (bool shiftatfire : {false, true}) {
        SCOPED_TRACE(shiftatfire ? "Shift released after firing" : "Shift pressed after firing");
        rig::startlevel(0);
        arm();
        rig::hold(shiftatfire ? std::vector<Action>{FireRight, OpenPortB} : std::vector<Action>{FireRight});
        rig::run(1);
        ASSERT_TRUE(shooting);
        EXPECT_EQ(scol, shiftatfire);
        EXPECT_EQ(cellcolour(6, 11), shiftatfire ? lightblue() : pink());

        // Shift the other way for the rest of the flight, to the right Wall.
        rig::hold(shiftatfire ? std::vector<Action>{FireRight} : std::vector<Action>{FireRight, OpenPortB});
        rig::run(10);
        ASSERT_TRUE(shooting);
        EXPECT_EQ(sx, 16);
        EXPECT_EQ(scol, shiftatfire);
        EXPECT_EQ(cellcolour(16, 11), shiftatfire ? lightblue() : pink());

        rig::run(1);
        EXPECT_FALSE(shooting);
        const int x = shiftatfire ? pbx : pax, y = shiftatfire ? pby : pay;
        const int dir = shiftatfire ? pbdir : padir;
        EXPECT_EQ(paon, shiftatfire ? 0 : 1);
        EXPECT_EQ(pbon, shiftatfire ? 1 : 0);
        EXPECT_EQ(x, 17);
        EXPECT_EQ(y, 11);
        EXPECT_EQ(dir, Right);
        EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
    }
}

// ---------------------------------------------------------------------------
// Port opening and port reset
// ---------------------------------------------------------------------------

// The trigger puts the beam on the Wall next to the player and the port
// opening ends it there, before anything is drawn.
TEST_F(Beam, ShotAtAnAdjacentWallOpensThePortInTheSameTick)
{
    arm();
    rig::hold({FireDown});
    rig::run(1);
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
    EXPECT_FALSE(shooting);
    EXPECT_EQ(paon, 1);
    EXPECT_EQ(pbon, 0);
    EXPECT_EQ(pax, 5);
    EXPECT_EQ(pay, 12);
    EXPECT_EQ(padir, Down);
    EXPECT_EQ(cellsdrawn(BeamA), 0);
    EXPECT_EQ(cellsdrawn(BeamB), 0);
    EXPECT_EQ(cellcolour(5, 12), red());
}

TEST_F(Beam, AdjacentWallInEachDirection)
{
    struct Case {
        int px, py;
        Action key;
        bool shift;
        int wallx, wally, dir;
    };
    const Case cases[] = {
        {5, 8, FireUp, false, 5, 7, Up},       // the ceiling
        {5, 11, FireDown, true, 5, 12, Down},    // the floor
        {3, 11, FireLeft, false, 2, 11, Left},
        {16, 11, FireRight, true, 17, 11, Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dir);
        rig::startlevel(0);
        px = c.px, py = c.py;
        canfire = true;
        rig::hold(c.shift ? std::vector<Action>{c.key, OpenPortB} : std::vector<Action>{c.key});
        trigger();
        portopening();
        EXPECT_FALSE(shooting);
        EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
        EXPECT_EQ(c.shift ? pbon : paon, 1);
        EXPECT_EQ(c.shift ? paon : pbon, 0);
        EXPECT_EQ(c.shift ? pbx : pax, c.wallx);
        EXPECT_EQ(c.shift ? pby : pay, c.wally);
        EXPECT_EQ(c.shift ? pbdir : padir, c.dir);
    }
}

// While only port A is open its cell is a plain Wall: a beam for port B opens
// port B on it, and then the two share the cell, drawn blue (B is marked last).
// A later beam into that cell enters port A and leaves by port B.
TEST_F(Beam, SecondPortOpensOnTheFirstPortsCell)
{
    arm();
    rig::hold({FireRight});
    rig::run(1);
    rig::releaseall();
    rig::run(11);
    ASSERT_EQ(paon, 1);
    ASSERT_EQ(pax, 17);
    ASSERT_EQ(pay, 11);
    ASSERT_EQ(pbon, 0);

    rig::hold({FireRight, OpenPortB});
    rig::run(1);
    rig::releaseall();
    rig::run(10);
    ASSERT_TRUE(shooting);
    EXPECT_EQ(sx, 16);
    rig::run(1);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(pbon, 1);
    EXPECT_EQ(pbx, 17);
    EXPECT_EQ(pby, 11);
    EXPECT_EQ(pbdir, Right);
    EXPECT_EQ(paon, 1);
    EXPECT_EQ(pax, 17);
    EXPECT_EQ(pay, 11);
    EXPECT_EQ(cellcolour(17, 11), blue());
    EXPECT_EQ(rig::playcount(SoundPort), 2);

    rig::hold({FireRight});
    rig::run(1);
    rig::releaseall();
    rig::run(10);
    EXPECT_EQ(sx, 16);
    EXPECT_EQ(sdir, Right);
    rig::run(1);    // into (17, 11): out of port B's exit cell, flying Left
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 16);
    EXPECT_EQ(sy, 11);
    EXPECT_EQ(sdir, Left);
    EXPECT_EQ(rig::playcount(SoundPort), 2);

    rig::run(13);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 3);
    rig::run(1);    // the left Wall takes port A; port B stays
    EXPECT_FALSE(shooting);
    EXPECT_EQ(pax, 2);
    EXPECT_EQ(pay, 11);
    EXPECT_EQ(padir, Left);
    EXPECT_EQ(pbx, 17);
    EXPECT_EQ(pby, 11);
    EXPECT_EQ(pbdir, Right);
}

// A shot starts on whatever cell is next to the player, without passing
// through a port there.
TEST_F(Beam, ShotStartingOnAnOpenPortOpensTheOtherPortThere)
{
    rig::openporta(17, 11, Right);
    rig::openportb(2, 11, Left);
    px = 16, py = 11;
    arm();
    rig::hold({FireRight, OpenPortB});
    rig::run(1);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
    EXPECT_EQ(pbx, 17);
    EXPECT_EQ(pby, 11);
    EXPECT_EQ(pbdir, Right);
    EXPECT_EQ(pbon, 1);
    EXPECT_EQ(pax, 17);
    EXPECT_EQ(pay, 11);
    EXPECT_EQ(paon, 1);
}

// On level 2 the Wall at (11, 10) can be struck from the left and, through the
// Grate above it, from above. Port A opened from the left opens again on the
// same cell facing Down.
TEST_F(Beam, PortReopensOnItsOwnCellWithTheNewDirection)
{
    rig::startlevel(2);
    ASSERT_EQ(level[2][10][11], Wall);
    ASSERT_EQ(level[2][9][11], Grate);
    ASSERT_EQ(level[2][10][10], Open);
    rig::openporta(11, 10, Right);
    flying(11, 9, Down, false);
    rig::run(1);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(paon, 1);
    EXPECT_EQ(pax, 11);
    EXPECT_EQ(pay, 10);
    EXPECT_EQ(padir, Down);
    EXPECT_EQ(pbon, 0);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundPort});
}

TEST_F(Beam, PortClosedByEInTheTickItOpens)
{
    arm();
    rig::hold({FireDown, ClosePorts});
    rig::run(1);
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
    EXPECT_FALSE(shooting);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(pbon, 0);
    EXPECT_EQ(pax, 5);    // cell and direction are kept
    EXPECT_EQ(pay, 12);
    EXPECT_EQ(padir, Down);
    EXPECT_EQ(cellcolour(5, 12), white());
}

// E closes both ports; a beam in flight flies on, and the former port cells
// are plain Walls to it.
TEST_F(Beam, BeamFliesOnAfterEClosesThePorts)
{
    rig::openporta(2, 11, Left);
    rig::openportb(17, 11, Right);
    flying(10, 11, Right, true);
    rig::hold({ClosePorts});
    rig::run(1);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(pbon, 0);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 11);

    rig::releaseall();
    rig::run(5);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 16);
    rig::run(1);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(pbon, 1);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(pbx, 17);
    EXPECT_EQ(pby, 11);
    EXPECT_EQ(pbdir, Right);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundPort});
}

// ---------------------------------------------------------------------------
// Flight
// ---------------------------------------------------------------------------

// Port A in the right wall, port B in the ceiling: the beam fired right comes
// out below port B flying Down, and moves on from there in the next tick.
TEST_F(Beam, BeamPassesThroughAPortAndTurns)
{
    rig::openporta(17, 11, Right);
    rig::openportb(10, 7, Up);
    arm();
    rig::hold({FireRight});
    rig::run(1);
    rig::releaseall();
    rig::run(10);
    ASSERT_EQ(sx, 16);
    ASSERT_EQ(sy, 11);

    rig::run(1);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 8);
    EXPECT_EQ(sdir, Down);
    EXPECT_EQ(cellcolour(10, 8), pink());
    EXPECT_EQ(cellcolour(17, 11), red());
    EXPECT_EQ(cellcolour(10, 7), blue());

    rig::run(1);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 9);
    rig::run(2);    // over the Exit at (10, 11)
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sy, 11);
    EXPECT_EQ(cellcolour(10, 11), pink());

    rig::run(1);    // the floor takes port A, which leaves the right wall
    EXPECT_FALSE(shooting);
    EXPECT_EQ(pax, 10);
    EXPECT_EQ(pay, 12);
    EXPECT_EQ(padir, Down);
    EXPECT_EQ(pbx, 10);
    EXPECT_EQ(pby, 7);
    EXPECT_EQ(pbdir, Up);
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
}

// Two ports facing each other across the room on the player's row: the beam
// goes round and round, one cell per tick, through the Grate, the player and
// the Exit, for as long as both stay open.
TEST_F(Beam, BeamCirclesBetweenFacingPortsForEver)
{
    rig::openporta(2, 11, Left);
    rig::openportb(17, 11, Right);
    arm();
    rig::hold({FireRight});
    rig::run(1);
    rig::releaseall();
    ASSERT_TRUE(shooting);
    ASSERT_EQ(sx, 6);

    int wraps = 0;
    for (int tick = 0; tick < 400; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        const int before = sx;
        rig::run(1);
        ASSERT_TRUE(shooting);
        ASSERT_EQ(sy, 11);
        ASSERT_EQ(sdir, Right);
        // Into port B at (17, 11), out of port A's exit cell (3, 11).
        if (before == 16) {
            ASSERT_EQ(sx, 3);
            ++wraps;
        } else {
            ASSERT_EQ(sx, before + 1);
        }
    }
    EXPECT_GE(wraps, 28);    // 14 cells a lap
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 11);
    EXPECT_EQ(pax, 2);
    EXPECT_EQ(pbx, 17);
    EXPECT_EQ(rig::sounds(), std::vector<int>{SoundShoot});
}

// Level 22: the beam flies through a Grate and a Void cell inside the room,
// and down a shaft over a Hazard, opening its port on the Wall beyond.
TEST_F(Beam, BeamFliesThroughEveryTileButWall)
{
    struct Cell {
        int x, y, tile;
    };
    struct Flight {
        int x, y, dir;
        std::vector<Cell> path;
        Cell wall;
    };
    const Flight flights[] = {
        {16, 7, Right, {{17, 7, Grate}, {18, 7, Void}}, {19, 7, Wall}},
        {16, 12, Down, {{16, 13, Open}, {16, 14, Hazard}}, {16, 15, Wall}},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(testing::Message() << "from " << f.x << "," << f.y);
        rig::startlevel(22);
        flying(f.x, f.y, f.dir, false);
        for (const Cell& c : f.path) {
            ASSERT_EQ(level[22][c.y][c.x], c.tile);
            rig::run(1);
            EXPECT_TRUE(shooting);
            EXPECT_EQ(sx, c.x);
            EXPECT_EQ(sy, c.y);
            EXPECT_EQ(cellcolour(c.x, c.y), pink());
        }
        ASSERT_EQ(level[22][f.wall.y][f.wall.x], Wall);
        rig::run(1);
        EXPECT_FALSE(shooting);
        EXPECT_EQ(paon, 1);
        EXPECT_EQ(pax, f.wall.x);
        EXPECT_EQ(pay, f.wall.y);
        EXPECT_EQ(padir, f.dir);
        EXPECT_EQ(rig::sounds(), std::vector<int>{SoundPort});
    }
}

// A shot replaces the beam in flight at once. The old beam reaches the right
// Wall in the same tick, but the port opening sees only the new one.
TEST_F(Beam, NewShotReplacesTheBeamInFlight)
{
    arm();
    rig::hold({FireRight});
    rig::run(1);
    rig::releaseall();
    rig::run(10);
    ASSERT_EQ(sx, 16);

    rig::hold({FireLeft, OpenPortB});
    rig::run(1);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 4);
    EXPECT_EQ(sy, 11);
    EXPECT_EQ(sdir, Left);
    EXPECT_TRUE(scol);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(pbon, 0);
    EXPECT_EQ(rig::playcount(SoundPort), 0);
    EXPECT_EQ(rig::playcount(SoundShoot), 2);
    EXPECT_EQ(cellsdrawn(BeamA), 0);
    EXPECT_EQ(cellsdrawn(BeamB), 1);
    EXPECT_EQ(cellcolour(4, 11), lightblue());

    rig::releaseall();
    rig::run(2);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(pbon, 1);
    EXPECT_EQ(pbx, 2);
    EXPECT_EQ(pby, 11);
    EXPECT_EQ(pbdir, Left);
    EXPECT_EQ(paon, 0);
}

// A beam that passes through the player's cell goes on unharmed but is hidden
// by the player for that tick.
TEST_F(Beam, PlayerHidesTheBeamOnItsCell)
{
    flying(4, 11, Right, false);
    rig::run(1);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 5);
    EXPECT_EQ(cellcolour(5, 11), green());
    EXPECT_EQ(cellsdrawn(BeamA), 0);

    rig::run(1);
    EXPECT_EQ(sx, 6);
    EXPECT_EQ(cellcolour(6, 11), pink());
    EXPECT_EQ(cellcolour(5, 11), green());
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 11);
}

// ---------------------------------------------------------------------------
// The boulder stops the beam
// ---------------------------------------------------------------------------

// The beam flight sees the boulder where this tick's boulder step left it,
// before and after the beam's move. Level 6: the boulder falls down the shaft
// x = 15 (y 7 to 12) from its spawner (15, 6), one cell per tick; in the
// corner (4, 12) it is stuck and goes back to the spawner. Where the beam
// stops the boulder shows, and no port opens, closes or moves.
TEST_F(Beam, BoulderStopsTheBeam)
{
    struct Cell {
        int x, y;
    };
    struct Case {
        const char* what;
        bool leftover;         // level 0, with the boulder cell left from level 6
        Cell boulder;
        Cell beam;
        int dir;
        bool ports;            // A in the room's right wall, B in the shaft's left wall
        bool flies;
        Cell after;
    };
    const Case cases[] = {
        {"the boulder falls onto the beam's cell", false, {15, 8}, {15, 9}, Up, false, false, {15, 9}},
        {"the beam moves into the boulder's new cell", false, {15, 8}, {15, 10}, Up, false, false, {15, 9}},
        {"the beam moves into the cell the boulder left", false, {15, 8}, {15, 7}, Down, false, true, {15, 8}},
        {"the stuck boulder goes back onto the beam", false, {4, 12}, {15, 6}, Down, false, false, {15, 6}},
        // Port B's exit cell (15, 9) is where the boulder falls to.
        {"the beam leaves a port onto the boulder", false, {15, 8}, {18, 11}, Right, true, false, {15, 9}},
        {"a boulder cell of an earlier level", true, {6, 11}, {5, 11}, Right, false, true, {6, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(6);
        if (c.leftover) {
            curlevel = 0;
            initlevel();
            ASSERT_FALSE(boulder);
        }
        bx = c.boulder.x, by = c.boulder.y;
        if (c.ports) {
            rig::openporta(19, 11, Right);
            rig::openportb(14, 9, Left);
        }
        flying(c.beam.x, c.beam.y, c.dir, false);
        const int open = c.ports ? 1 : 0;    // no port opens, none closes
        rig::run(1);
        EXPECT_EQ(shooting, c.flies);
        EXPECT_EQ(sx, c.after.x);
        EXPECT_EQ(sy, c.after.y);
        EXPECT_EQ(cellsdrawn(BeamA), c.flies ? 1 : 0);
        EXPECT_EQ(paon, open);
        EXPECT_EQ(pbon, open);
        if (!c.flies) {
            EXPECT_EQ(cellcolour(c.after.x, c.after.y), brown()) << "the boulder, on the cell where the beam stopped";
            rig::run(8);    // a stopped beam opens nothing later
            EXPECT_EQ(rig::playcount(SoundPort), 0);
            EXPECT_EQ(paon, open);
            EXPECT_EQ(pbon, open);
        }
        if (c.ports) {      // both keep their places
            EXPECT_EQ(pax, 19);
            EXPECT_EQ(pay, 11);
            EXPECT_EQ(pbx, 14);
            EXPECT_EQ(pby, 9);
        }
    }
}

} // namespace
