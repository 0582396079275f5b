// Ports seen through the ports, told apart: the cells of the view that show
// port A, against the plain sweeps of the port view made from a composition
// that marks port A's cell, on pairs of ports of the built-in levels.
#include "portview_reference.h"
#include "rulesrig.h"
#include "session/palette.h"
#include "session/seenports.h"

#include <cstring>
#include <random>

namespace {

displaygrid game, marked, expected;

// The display phases of a tick, as the game runs them.
void drawgrid()
{
    displayreset();
    compose();
    portview();
    portmarks();
}

// The grid as it must come out: the composition with port A's cell marked,
// filled by the plain sweeps while both ports are open, then the ports
// marked as the game marks them.
void expect()
{
    displayreset();
    compose();
    std::memcpy(expected, display, sizeof expected);
    if (paon && pbon) {
        if (!(pax == pbx && pay == pby))
            expected[pax + displayorigin][pay + displayorigin] = PortASeen;
        referenceportview(expected);
    }
    if (paon)
        expected[pax + displayorigin][pay + displayorigin] = PortA;
    if (pbon)
        expected[pbx + displayorigin][pby + displayorigin] = PortB;
}

// Marks a copy of the game's grid, and checks it against the expected grid,
// and that the game's grid and state are as they were. Returns the number
// of cells marked.
int markandcompare()
{
    drawgrid();
    std::memcpy(game, display, sizeof game);
    std::memcpy(marked, display, sizeof marked);
    const unsigned long long state = statehash();
    markportaseen(marked);
    EXPECT_EQ(statehash(), state);
    EXPECT_EQ(std::memcmp(display, game, sizeof game), 0) << "the game's grid changed";
    int count = 0;
    for (int x = 0; x < displaysize; ++x)
        for (int y = 0; y < displaysize; ++y) {
            if (marked[x][y] != game[x][y]) {
                EXPECT_EQ(game[x][y], PortSeen) << x << ", " << y;
                EXPECT_EQ(marked[x][y], PortASeen) << x << ", " << y;
                ++count;
            }
        }
    expect();
    EXPECT_EQ(std::memcmp(marked, expected, sizeof marked), 0) << "the marks differ from the sweeps'";
    return count;
}

} // namespace

using SeenPorts = Headless;

// Pairs drawn from every place a beam can open a port on each level, the
// same on every run; every pair of directions among them.
TEST_F(SeenPorts, OnlyTheCellsShowingPortAAreMarked)
{
    std::mt19937 pick(2009);
    int pairs = 0, marks = 0;
    bool directions[4][4] = {};
    for (int n = 0; n < builtinlastlevel; ++n) {
        const std::vector<Placement> places = beamplacements(n);
        ASSERT_FALSE(places.empty());
        std::uniform_int_distribution<std::size_t> any(0, places.size() - 1);
        for (int k = 0; k < 8; ++k) {
            const Placement a = places[any(pick)], b = places[any(pick)];
            SCOPED_TRACE(testing::Message() << "level " << n << ", port A at (" << a.x << ", " << a.y << ") facing "
                                            << a.dir << ", port B at (" << b.x << ", " << b.y << ") facing " << b.dir);
            rig::startlevel(n);
            rig::openporta(a.x, a.y, a.dir);
            rig::openportb(b.x, b.y, b.dir);
            marks += markandcompare();
            directions[a.dir][b.dir] = true;
            ++pairs;
        }
    }
    EXPECT_GT(marks, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(directions[i][j]) << "no pair of directions " << i << ", " << j;
    std::printf("%d pairs of ports, %d cells of the view showing port A\n", pairs, marks);
}

TEST_F(SeenPorts, NothingIsMarkedWithoutAViewOrWithBothPortsOnOneCell)
{
    struct Case {
        int aon, bon;
        Placement a, b;
    };
    const Case cases[] = {
        {0, 0, {17, 11, Right}, {10, 7, Up}},
        {1, 0, {17, 11, Right}, {10, 7, Up}},
        {0, 1, {17, 11, Right}, {10, 7, Up}},
        {1, 1, {10, 12, Down}, {10, 12, Down}},   // the floor hit twice: the room upside down below it
        {1, 1, {10, 7, Up}, {10, 7, Down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A " << c.aon << " B " << c.bon << " at " << c.a.x << ", " << c.a.y);
        rig::startlevel(0);
        pax = c.a.x, pay = c.a.y, padir = c.a.dir, paon = c.aon;
        pbx = c.b.x, pby = c.b.y, pbdir = c.b.dir, pbon = c.bon;
        EXPECT_EQ(markandcompare(), 0);
    }
}
