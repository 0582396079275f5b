// The view through a pair of open ports, held against the plain sweeps of
// portview_reference.cpp and against pictures worked out by hand from the
// level maps.
#include "portview_reference.h"
#include "rulesrig.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// This tick's grid for the current level, objects and ports, as the display
// reset and the composition leave it for the port view.
void composegrid()
{
    displayreset();
    compose();
}

// Display code at display cell (x, y).
int at(int x, int y) { return display[x][y]; }

// Runs the port view on the composed grid and the plain sweeps on a copy of
// it; returns the number of sweeps the plain fill took. The two grids must
// come out identical.
int viewandcompare()
{
    static displaygrid reference;
    std::memcpy(reference, display, sizeof reference);
    const int sweeps = referenceportview(reference);
    portview();
    EXPECT_EQ(std::memcmp(display, reference, sizeof reference), 0) << "the port view differs from the sweeps";
    return sweeps;
}

} // namespace

using PortView = Headless;

// The turn table against what each pair of port directions must do to a
// step, worked out as geometry rather than read from any table. Entry [i][j]
// takes the step in direction j (into one port) to the reverse of the step
// in direction i (out of the other). When i and j differ it is a rotation,
// so the step across the way in turns with it; when they are equal no
// rotation can do that, and it is the mirror that reverses that one axis and
// keeps the step across.
TEST(PortViewTurns, EachEntryTurnsTheStepInIntoTheStepOut)
{
    struct Vec {
        int x, y;
    };
    const Vec step[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};    // Up, Down, Left, Right; y grows down
    const auto across = [](Vec v) { return Vec{-v.y, v.x}; };  // a quarter turn
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Vec in = step[j], out = {-step[i].x, -step[i].y};
            const Vec side = across(in), sideout = i == j ? side : across(out);
            // in and side are the two unit axes, so (1, 0) = in.x in + side.x side,
            // and (0, 1) = in.y in + side.y side; their images are the columns.
            const int expected[4] = {
                in.x * out.x + side.x * sideout.x, in.x * out.y + side.x * sideout.y,
                in.y * out.x + side.y * sideout.x, in.y * out.y + side.y * sideout.y,
            };
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(reflects[i][j][k], expected[k]) << "entry [" << i << "][" << j << "] element " << k;
        }
}

// Level 0, port A in the right wall hit moving Right, port B in the ceiling
// hit moving Up, the player on its start cell (5, 11). A = (67, 61) and
// B = (60, 57) in display cells. Pass 1 sees (x, y) at (121 - y, x - 10),
// pass 2 at (y + 10, 121 - x).
TEST_F(PortView, QuarterTurnOnLevelZero)
{
    ASSERT_EQ(px, 5);
    ASSERT_EQ(py, 11);
    rig::openporta(17, 11, Right);
    rig::openportb(10, 7, Up);
    composegrid();
    EXPECT_EQ(viewandcompare(), 2);

    // Just beyond port A: port B's exit cell and what lies beside it, turned
    // a quarter clockwise (up beyond A is right below B).
    EXPECT_EQ(at(68, 61), Open);      // from (60, 58), level (10, 8)
    EXPECT_EQ(at(69, 61), Open);      // from (60, 59)
    EXPECT_EQ(at(68, 60), Open);      // from (61, 58)
    EXPECT_EQ(at(71, 66), Player);    // from the player's cell (55, 61)
    EXPECT_EQ(at(71, 61), Exit);      // from the Exit at (60, 61), level (10, 11)
    EXPECT_EQ(at(67, 69), WallSeen);  // from the corner Wall (52, 57), level (2, 7)
    // Just beyond port B, by pass 2: port A's exit cell, level (16, 11).
    EXPECT_EQ(at(60, 56), Open);
    // Both sources lie off the grid.
    EXPECT_EQ(at(0, 0), Empty);
    // The composition is left alone: both port cells still hold PortSeen.
    EXPECT_EQ(at(67, 61), PortSeen);
    EXPECT_EQ(at(60, 57), PortSeen);
    EXPECT_EQ(at(55, 61), Player);
}

// Ports facing each other across the room of level 0: both passes shift by
// the 15 cells between them, so the room repeats along its own rows, and a
// Wall copied from a copy stays silver.
TEST_F(PortView, FacingPortsRepeatTheRoomSideBySide)
{
    rig::openporta(17, 11, Right);
    rig::openportb(2, 11, Left);
    composegrid();
    EXPECT_EQ(viewandcompare(), 5);

    // Beyond port A (display x 67): the room again every 15 cells.
    EXPECT_EQ(at(70, 61), Player);     // (55, 61) + 15
    EXPECT_EQ(at(85, 61), Player);
    EXPECT_EQ(at(75, 61), Exit);       // (60, 61) + 15
    EXPECT_EQ(at(72, 60), Grate);      // (57, 60) + 15
    EXPECT_EQ(at(82, 57), WallSeen);   // the right wall's ceiling corner, copied
    EXPECT_EQ(at(97, 57), WallSeen);   // a copy of that copy
    EXPECT_EQ(at(82, 61), PortSeen);   // port A seen through the ports
    EXPECT_EQ(at(97, 61), PortSeen);
    EXPECT_EQ(at(70, 62), WallSeen);   // the floor under the copied player
    // Beyond port B (display x 52): the same, one room width per sweep.
    EXPECT_EQ(at(40, 61), Player);
    EXPECT_EQ(at(10, 61), Player);
    EXPECT_EQ(at(45, 61), Exit);
    EXPECT_EQ(at(37, 59), WallSeen);   // the left wall, copied
    EXPECT_EQ(at(7, 59), WallSeen);
    EXPECT_EQ(at(37, 61), PortSeen);   // port B seen through the ports
    // Rows above and below the room only ever see Empty cells.
    EXPECT_EQ(at(80, 40), Empty);
    EXPECT_EQ(at(40, 63), Empty);
    EXPECT_EQ(at(60, 56), Empty);
}

// A floor cell of level 0, (10, 12), hit by beams from both sides of it:
// every cell is its own source and nothing is filled.
TEST_F(PortView, BothPortsOnOneCellFacingApartFillNothing)
{
    rig::openporta(10, 12, Down);
    rig::openportb(10, 12, Up);
    composegrid();
    displaygrid before;
    std::memcpy(before, display, sizeof before);
    EXPECT_EQ(viewandcompare(), 1);
    EXPECT_EQ(std::memcmp(display, before, sizeof before), 0);
}

// The same floor cell hit twice moving Down: y mirrored about the floor's
// row (display 62), so the room shows upside down below it, rows 63 to 67.
TEST_F(PortView, BothPortsOnOneCellFacingTheSameWayMirrorTheRoom)
{
    rig::openporta(10, 12, Down);
    rig::openportb(10, 12, Down);
    composegrid();
    EXPECT_EQ(viewandcompare(), 2);

    EXPECT_EQ(at(55, 63), Player);     // the player, (55, 61), mirrored
    EXPECT_EQ(at(60, 63), Exit);       // the Exit, (60, 61)
    EXPECT_EQ(at(57, 64), Grate);      // the grate column, (57, 60)
    EXPECT_EQ(at(54, 65), Open);       // (54, 59)
    EXPECT_EQ(at(60, 67), WallSeen);   // the ceiling, row 57
    EXPECT_EQ(at(52, 64), WallSeen);   // the left wall
    EXPECT_EQ(at(67, 66), WallSeen);   // the right wall
    // Row 68 looks at row 56 and above at rows below the room: all Empty.
    EXPECT_EQ(at(60, 68), Empty);
    EXPECT_EQ(at(60, 56), Empty);
    EXPECT_EQ(at(70, 65), Empty);      // beside the room, Void mirrored
}

// Row 0 and column 0 are never a source, row 119 and column 119 are, and
// row 0 and column 0 can still be filled. An Exit is planted in the composed
// grid; the cell looking at it, or at its copy on the grid's edge, shows it
// only where the edge is a legal source.
TEST_F(PortView, GridEdgesAsSources)
{
    struct Case {
        const char* what;
        int ax, ay, adir, bx, by, bdir;    // level cells of the ports
        int plantx, planty;                // display cell given an Exit
        int seex, seey;                    // cell whose source it is
        int shown;                         // what that cell must end up as
    };
    const Case cases[] = {
        // Pass 1 shifts by (-15, 0): (15, 40) looks at column 0.
        {"column 0", 17, 11, Right, 2, 11, Left, 0, 40, 15, 40, Empty},
        // Pass 2 shifts by (+15, 0): (104, 40) looks at column 119.
        {"column 119", 17, 11, Right, 2, 11, Left, 119, 40, 104, 40, Exit},
        // Floor hit Down, ceiling hit Up: pass 1 shifts by (0, -5), pass 2 by (0, +5).
        {"row 0", 10, 12, Down, 10, 7, Up, 30, 0, 30, 5, Empty},
        {"row 119", 10, 12, Down, 10, 7, Up, 30, 119, 30, 114, Exit},
        // Two ports in the ceiling (display row 57), both hit Up: y mirrored
        // about row 57, x shifted by +5 in pass 1 and -5 in pass 2. Row 114
        // looks at row 0 only, so (30, 114) could only copy the Exit that
        // (35, 0) takes from (40, 114), and must not.
        {"filled row 0", 5, 7, Up, 10, 7, Up, 40, 114, 35, 0, Exit},
        {"filled row 0", 5, 7, Up, 10, 7, Up, 40, 114, 30, 114, Empty},
        {"filled row 0", 5, 7, Up, 10, 7, Up, 40, 114, 45, 0, Exit},
        {"filled row 0", 5, 7, Up, 10, 7, Up, 40, 114, 50, 114, Empty},
        // The same with columns: two ports in the left wall (display column
        // 52), both hit Left, x mirrored about it and y shifted by 2.
        {"filled column 0", 2, 8, Left, 2, 10, Left, 104, 40, 0, 38, Exit},
        {"filled column 0", 2, 8, Left, 2, 10, Left, 104, 40, 104, 36, Empty},
        {"filled column 0", 2, 8, Left, 2, 10, Left, 104, 40, 0, 42, Exit},
        {"filled column 0", 2, 8, Left, 2, 10, Left, 104, 40, 104, 44, Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(0);
        rig::openporta(c.ax, c.ay, c.adir);
        rig::openportb(c.bx, c.by, c.bdir);
        composegrid();
        display[c.plantx][c.planty] = Exit;
        viewandcompare();
        EXPECT_EQ(at(c.seex, c.seey), c.shown);
        EXPECT_EQ(at(c.plantx, c.planty), Exit);
    }
}

// Through the whole tick: the view runs only while both ports are open.
TEST_F(PortView, RunsInTheTickOnlyWithBothPortsOpen)
{
    // The player's copy beyond port A of the quarter-turn pair, display
    // (71, 66): the player, or the background where nothing is seen.
    struct Case {
        const char* what;
        int aon, bon;
        int code;
    };
    const Case cases[] = {
        {"both open", 1, 1, Player},
        {"only A open", 1, 0, Empty},
        {"only B open", 0, 1, Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::startlevel(0);
        rig::openporta(17, 11, Right);
        rig::openportb(10, 7, Up);
        paon = c.aon;
        pbon = c.bon;
        rig::run(1);
        EXPECT_EQ(display[71][66], c.code);
        if (!(c.aon && c.bon)) {
            int filled = 0;
            for (int x = 0; x < displaysize; ++x)
                for (int y = 0; y < displaysize; ++y) {
                    const bool inlevel = x >= 50 && x < 70 && y >= 50 && y < 70;
                    if (!inlevel && display[x][y] != Empty)
                        ++filled;
                }
            EXPECT_EQ(filled, 0);
        }
    }
}

namespace {


std::vector<Placement> wallcells(int lvl)
{
    std::vector<Placement> found;
    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y)
            if (level[lvl][y][x] == Wall)
                found.push_back(Placement{x, y, 0});
    return found;
}

// Opens both ports on the composed grid of the current level state, runs the
// fast view and the sweeps, and says whether the grids match.
bool sameview(const Placement& a, const Placement& b)
{
    static displaygrid reference;
    rig::openporta(a.x, a.y, a.dir);
    rig::openportb(b.x, b.y, b.dir);
    composegrid();
    std::memcpy(reference, display, sizeof reference);
    referenceportview(reference);
    portview();
    return std::memcmp(display, reference, sizeof reference) == 0;
}

std::string describe(int lvl, const Placement& a, const Placement& b)
{
    return "level " + std::to_string(lvl) + ", A (" + std::to_string(a.x) + ", " + std::to_string(a.y) +
           ") dir " + std::to_string(a.dir) + ", B (" + std::to_string(b.x) + ", " + std::to_string(b.y) +
           ") dir " + std::to_string(b.dir);
}

} // namespace

// The placements a beam can make on level 0 (one room) and on level 21
// (corridors, inner walls and a boulder), paired. All of them would be some
// 13 600 pairs and take seconds, and the random pairs below find what they
// find. What the fast view's bookkeeping depends on is the pair of directions
// (the transform, and which side's copies come one per sweep) and whether
// the ports share a cell; so the sample keeps every pair of placements on
// one cell, and for each of the 16 direction pairs 16 others spread evenly
// over the scan order of the placements (some 900 pairs in all).
TEST_F(PortView, MatchesTheSweepsOnASampleOfPairsOfTwoLevels)
{
    for (int lvl : {0, 21}) {
        rig::startlevel(lvl);
        const std::vector<Placement> ports = beamplacements(lvl);
        ASSERT_GT(ports.size(), 0u);
        std::vector<std::pair<Placement, Placement>> pairs, bydirections[4][4];
        for (const Placement& a : ports)
            for (const Placement& b : ports) {
                if (a.x == b.x && a.y == b.y)
                    pairs.push_back({a, b});
                else
                    bydirections[a.dir][b.dir].push_back({a, b});
            }
        for (const auto& row : bydirections)
            for (const auto& group : row) {
                const std::size_t stride = std::max<std::size_t>(1, group.size() / 16);
                for (std::size_t k = 0; k < group.size(); k += stride)
                    pairs.push_back(group[k]);
            }
        int differ = 0;
        std::string first;
        for (const auto& [a, b] : pairs)
            if (!sameview(a, b) && differ++ == 0)
                first = describe(lvl, a, b);
        EXPECT_EQ(differ, 0) << differ << " of " << pairs.size() << " pairs differ, first at " << first;
    }
}

// Random pairs over all 25 levels: any Wall cell with any direction for each
// port, and the player and the beam on random cells, so that every code the
// composition writes can be seen through the ports. Fixed seed.
TEST_F(PortView, MatchesTheSweepsOnRandomPairsOfAllLevels)
{
    std::mt19937 random(20261216);
    const auto below = [&random](int n) { return int(random() % std::uint32_t(n)); };
    std::vector<Placement> walls[builtinlevelcount];
    for (int lvl = 0; lvl < levelcount; ++lvl)
        walls[lvl] = wallcells(lvl);

    int differ = 0;
    std::string first;
    for (int i = 0; i < 3000; ++i) {
        const int lvl = below(levelcount);
        rig::startlevel(lvl);
        px = below(levelsize);
        py = below(levelsize);
        shooting = below(2) == 1;
        sx = below(levelsize);
        sy = below(levelsize);
        scol = below(2) == 1;
        Placement a = walls[lvl][below(int(walls[lvl].size()))];
        Placement b = walls[lvl][below(int(walls[lvl].size()))];
        a.dir = below(4);
        b.dir = below(4);
        if (!sameview(a, b) && differ++ == 0)
            first = describe(lvl, a, b);
    }
    EXPECT_EQ(differ, 0) << differ << " of 3000 pairs differ, first at " << first;
}
