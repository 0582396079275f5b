// The symbols look's shapes: one for each thing a player must tell apart,
// inside its cell, the ports with their letters; painted at any cell size in
// the fill and the ink alone, and told apart by shape with no colour at all.
#include "platform/symbolsdraw.h"
#include "rig.h"
#include "session/symbols.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The codes of the things a player tells apart that carry a symbol: all but
// the background and Open, which are the plain space.
const int shaped[] = {Wall,  Player,   PortA,   PortB, BeamA,       BeamB,       Exit,
                      Grate, Hazard,   WallSeen, Boulder, Start, SpawnerLeft, SpawnerRight};

// Black ink on a white fill for every code: the shapes with no colour.
Palette blackonwhite()
{
    Palette p{};
    p.background = {255, 255, 255};
    for (int code = 0; code < lookcodes; ++code) {
        p.fill[code] = {255, 255, 255};
        p.ink[code] = {0, 0, 0};
    }
    return p;
}

// How much ink each pixel of the code's cell holds, 0 to 255, painted in
// black on white at the size.
std::vector<int> ink(int code, int cellsize)
{
    clear_to_color(buffer, makecol(255, 255, 255));
    drawsymbolcell(buffer, 0, 0, cellsize, code, blackonwhite());
    std::vector<int> amount;
    for (int y = 0; y < cellsize; ++y)
        for (int x = 0; x < cellsize; ++x)
            amount.push_back(255 - getr(getpixel(buffer, x, y)));
    return amount;
}

bool inunit(double v) { return v >= 0 && v <= 1; }

} // namespace

TEST(Symbols, ShapesLieInTheirCell)
{
    for (int code = 0; code < lookcodes; ++code)
        for (const Shape& s : symbol(code)) {
            SCOPED_TRACE(testing::Message() << "code " << code << ", shape " << int(s.kind));
            const std::size_t points[] = {3, 1, 1, 2, 1};  // the fewest each kind needs
            ASSERT_GE(s.points.size(), points[int(s.kind)]);
            for (const Point& p : s.points)
                EXPECT_TRUE(inunit(p.x) && inunit(p.y)) << p.x << ", " << p.y;
            const Point c = s.points[0];
            if (s.kind == ShapeKind::Disc || s.kind == ShapeKind::Ring) {
                EXPECT_GT(s.radius, 0);
                EXPECT_TRUE(inunit(c.x - s.radius) && inunit(c.x + s.radius) && inunit(c.y - s.radius) &&
                            inunit(c.y + s.radius));
            }
            if (s.kind == ShapeKind::Ring || s.kind == ShapeKind::Line) {
                EXPECT_GT(s.width, 0);
            }
            if (s.kind == ShapeKind::Ring) {
                EXPECT_LT(s.width, s.radius);
            }
            if (s.kind == ShapeKind::Letter) {
                EXPECT_TRUE(s.letter >= 'A' && s.letter <= 'Z');
                EXPECT_TRUE(inunit(c.y - s.height / 2) && inunit(c.y + s.height / 2));
            }
        }
}

TEST(Symbols, EachThingHasOneAndThePortsTheirLetters)
{
    for (int code : shaped)
        EXPECT_FALSE(symbol(code).empty()) << "code " << code;
    EXPECT_TRUE(symbol(Empty).empty());
    EXPECT_TRUE(symbol(Open).empty());
    EXPECT_TRUE(symbol(-1).empty());
    EXPECT_TRUE(symbol(lookcodes).empty());

    const auto letters = [](int code) {
        std::string found;
        for (const Shape& s : symbol(code))
            if (s.kind == ShapeKind::Letter)
                found += s.letter;
        return found;
    };
    EXPECT_EQ(letters(PortA), "A");
    EXPECT_EQ(letters(PortB), "B");
    EXPECT_EQ(letters(PortASeen), "A") << "port A seen through the ports is port A";
    EXPECT_EQ(letters(PortSeen), "B") << "in the symbols look PortSeen is port B seen";
    EXPECT_EQ(ink(PortASeen, 30), ink(PortA, 30));
    EXPECT_EQ(ink(PortSeen, 30), ink(PortB, 30));
}

// Shapes alone, in black on white, from the smallest cell the look is made
// for to a large one: each pair of things differs in a good part of
// the cell's pixels, a twelfth (a pixel differs when one has half its ink or
// more and the other less); and each shape covers some of its cell and
// leaves some.
TEST_F(Headless, ShapesAloneTellEveryThingApart)
{
    for (int size : {20, 50}) {
        std::vector<std::vector<int>> painted;
        for (int code : shaped) {
            painted.push_back(ink(code, size));
            const auto& p = painted.back();
            const long inked = std::count_if(p.begin(), p.end(), [](int a) { return a >= 128; });
            EXPECT_GT(inked, size * size / 20) << "code " << code << " at " << size;
            EXPECT_LT(inked, size * size * 3 / 4) << "code " << code << " at " << size;
        }
        for (std::size_t i = 0; i < painted.size(); ++i)
            for (std::size_t j = i + 1; j < painted.size(); ++j) {
                int differ = 0;
                for (std::size_t k = 0; k < painted[i].size(); ++k)
                    differ += (painted[i][k] >= 128) != (painted[j][k] >= 128);
                EXPECT_GE(differ, size * size / 12)
                    << "codes " << shaped[i] << " and " << shaped[j] << " at " << size << " pixels";
            }
    }
}

// Every pixel of a cell is its fill, its ink or a mix of the two (the
// smoothed edge), at every size; nothing outside the cell changes.
TEST_F(Headless, CellsArePaintedInTheirFillAndInk)
{
    const Palette& p = symbolspalette;
    const int outside = makecol(1, 2, 3);
    for (int size : {20, 33, 50, 100})
        for (int code = 1; code < lookcodes; ++code) {
            SCOPED_TRACE(testing::Message() << "code " << code << " at " << size);
            clear_to_color(buffer, outside);
            drawsymbolcell(buffer, 7, 9, size, code, p);
            const Rgb fill = p.fill[code], in = p.ink[code];
            int mixed = 0;
            for (int y = 0; y < size + 18; ++y)
                for (int x = 0; x < size + 14; ++x) {
                    const int c = getpixel(buffer, x, y);
                    if (x < 7 || y < 9 || x >= 7 + size || y >= 9 + size) {
                        ASSERT_EQ(c, outside) << x << ", " << y;
                        continue;
                    }
                    // The share of ink in this pixel, from its most different
                    // channel; the others must agree with it.
                    const int channels[3][3] = {
                        {getr(c), fill.r, in.r}, {getg(c), fill.g, in.g}, {getb(c), fill.b, in.b}};
                    const auto span = [](const int* k) { return std::abs(k[2] - k[1]); };
                    const int* widest = *std::max_element(channels, channels + 3, [&](const int* a, const int* b) {
                        return span(a) < span(b);
                    });
                    const double t = span(widest) ? double(widest[0] - widest[1]) / (widest[2] - widest[1]) : 0;
                    ASSERT_GE(t, -0.01) << x << ", " << y;
                    ASSERT_LE(t, 1.01) << x << ", " << y;
                    for (const auto& k : channels)
                        ASSERT_NEAR(k[0], k[1] + t * (k[2] - k[1]), 2) << x << ", " << y;
                    mixed += t > 0.02 && t < 0.98;
                }
            if (!symbol(code).empty()) {
                EXPECT_GT(mixed, 0) << "no smoothed edge";
            }
        }
}
