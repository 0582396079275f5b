// The camera: the level's cells with a margin, in cells as large as fit
// between the lines of text, in the middle, and the display grid all round.
#include "rules/display.h"
#include "session/camera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The box of a level's cells that are not Void, as read off its map in
// levels/builtin.txt: first and last column, first and last row.
struct Box {
    int x0, x1, y0, y1;
};

struct Screen {
    int width, height, above, below;
};

} // namespace

TEST(Camera, LevelsFillEveryScreenInWholeCells)
{
    struct Level {
        int n;
        Box box;
    };
    const Level levels[] = {
        {0, {2, 17, 7, 12}},     // the room of "Through the grate", 16 x 6
        {1, {2, 18, 2, 17}},     // "Up the shaft", 17 x 16
        {5, {0, 18, 0, 19}},     // "The long way round", from the top row to the bottom one
        {16, {5, 14, 7, 17}},    // "Spiral", 10 x 11
        {21, {2, 11, 0, 13}},    // "Small room", higher than wide
    };
    const Screen screens[] = {
        {800, 600, 40, 40}, {1920, 1080, 40, 40}, {1280, 720, 40, 40}, {720, 1280, 40, 40}, {800, 600, 0, 0},
    };
    for (const Level& l : levels)
        for (const Screen& s : screens) {
            SCOPED_TRACE(testing::Message() << "level " << l.n << " on " << s.width << " x " << s.height);
            const Camera c = placecamera(level[l.n], s.width, s.height, s.above, s.below);
            const int columns = l.box.x1 - l.box.x0 + 1 + 2 * cameramargin;
            const int rows = l.box.y1 - l.box.y0 + 1 + 2 * cameramargin;
            const int space = s.height - s.above - s.below;
            EXPECT_EQ(c.boxcolumns, columns);
            EXPECT_EQ(c.boxrows, rows);
            // As large as fits: one pixel more and it would not.
            ASSERT_GE(c.cell, 1);
            EXPECT_LE(columns * c.cell, s.width);
            EXPECT_LE(rows * c.cell, space);
            EXPECT_TRUE(columns * (c.cell + 1) > s.width || rows * (c.cell + 1) > space);
            // In the middle: the gaps on either side differ by a pixel at most.
            const int leftgap = c.boxleft, rightgap = s.width - c.boxleft - columns * c.cell;
            const int topgap = c.boxtop - s.above, bottomgap = s.height - s.below - c.boxtop - rows * c.cell;
            EXPECT_GE(leftgap, 0);
            EXPECT_GE(topgap, 0);
            EXPECT_LE(std::abs(leftgap - rightgap), 1);
            EXPECT_LE(std::abs(topgap - bottomgap), 1);
            // The level's cells inside the box, cameramargin cells in.
            EXPECT_EQ(c.levelleft + l.box.x0 * c.cell, c.boxleft + cameramargin * c.cell);
            EXPECT_EQ(c.leveltop + l.box.y0 * c.cell, c.boxtop + cameramargin * c.cell);
            // The display grid from the top-left corner on, level cell (0, 0)
            // being display cell (50, 50), covering the whole screen.
            EXPECT_LE(c.left, 0);
            EXPECT_GT(c.left, -c.cell);
            EXPECT_LE(c.top, 0);
            EXPECT_GT(c.top, -c.cell);
            EXPECT_EQ(c.left + (displayorigin - c.column) * c.cell, c.levelleft);
            EXPECT_EQ(c.top + (displayorigin - c.row) * c.cell, c.leveltop);
            EXPECT_GE(c.left + c.columns * c.cell, s.width);
            EXPECT_LT(c.left + (c.columns - 1) * c.cell, s.width);
            EXPECT_GE(c.top + c.rows * c.cell, s.height);
            EXPECT_LT(c.top + (c.rows - 1) * c.cell, s.height);
        }
}

// Level 0's box is 20 x 10 cells: on a 1920 x 1080 screen with 40 pixels for
// a line of text above and below, 1920 / 20 = 96 across, (1080 - 80) / 10 =
// 100 down, so 96; and so on.
TEST(Camera, LevelZeroCellsWorkedByHand)
{
    struct Case {
        Screen screen;
        int cell;
    };
    const Case cases[] = {
        {{1920, 1080, 40, 40}, 96},
        {{800, 600, 40, 40}, 40},     // 800 / 20 = 40, 520 / 10 = 52
        {{1280, 720, 40, 40}, 64},    // 1280 / 20 = 64, 640 / 10 = 64
        {{720, 1280, 40, 40}, 36},    // 720 / 20 = 36, 1200 / 10 = 120
        {{800, 600, 0, 0}, 40},
    };
    for (const Case& k : cases) {
        const Screen& s = k.screen;
        const Camera c = placecamera(level[0], s.width, s.height, s.above, s.below);
        EXPECT_EQ(c.cell, k.cell) << s.width << " x " << s.height;
    }
    const Camera hd = placecamera(level[0], 1920, 1080, 40, 40);
    EXPECT_GE(hd.cell, 50);
    // 1920 x 1080: the box fills the width; 1000 - 960 = 40 pixels to share
    // above and below it, 20 each, under the top line of text.
    EXPECT_EQ(hd.boxleft, 0);
    EXPECT_EQ(hd.boxtop, 40 + 20);
    EXPECT_EQ(hd.levelleft, 0);                    // column 2 is the box's third: 2 - 2 = 0 cells from its edge
    EXPECT_EQ(hd.leveltop, 60 - 5 * 96);           // row 7, two cells into the box: 5 rows above the box
}

// On a screen too narrow for cells of 20 pixels with the margin, the margin
// narrows: level 0's 16 columns on a phone 390 pixels wide would be 390 / 20
// = 19 pixels with two cells each side, and are 390 / 18 = 21 with one; on
// one 330 wide, 330 / 18 = 18, and 330 / 16 = 20 with none. Where even no
// margin does not make 20, there is none.
TEST(Camera, TheMarginNarrowsOnASmallScreen)
{
    struct Case {
        Screen screen;
        int margin, cell;
    };
    const Case cases[] = {
        {{400, 844, 30, 30}, 2, 20},       // 400 / 20: as wide as the margin allows at 20
        {{390, 844, 30, 30}, 1, 21},
        {{330, 844, 30, 30}, 0, 20},
        {{200, 844, 30, 30}, 0, 12},       // 200 / 16
        {{1920, 250, 40, 40}, 1, 21},      // 170 pixels down: 170 / 10 = 17, 170 / 8 = 21
    };
    for (const Case& k : cases) {
        const Screen& s = k.screen;
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        const Camera c = placecamera(level[0], s.width, s.height, s.above, s.below);
        EXPECT_EQ(c.cell, k.cell);
        EXPECT_EQ(c.boxcolumns, 16 + 2 * k.margin);
        EXPECT_EQ(c.boxrows, 6 + 2 * k.margin);
        EXPECT_EQ(c.levelleft + 2 * c.cell, c.boxleft + k.margin * c.cell) << "column 2 is the level's first";
    }
}

// A level of Void only is shown whole; a screen too small for a cell of a
// pixel still gets cells of one pixel.
TEST(Camera, EmptyLevelsAndTinyScreens)
{
    int nothing[levelsize][levelsize];
    std::memset(nothing, 0, sizeof nothing);
    const Camera whole = placecamera(nothing, 480, 480, 0, 0);
    EXPECT_EQ(whole.boxcolumns, levelsize + 2 * cameramargin);
    EXPECT_EQ(whole.cell, 480 / 24);
    EXPECT_EQ(whole.levelleft, cameramargin * whole.cell);

    for (const Screen& s : {Screen{10, 10, 0, 0}, Screen{100, 50, 40, 40}, Screen{0, 0, 0, 0}}) {
        const Camera c = placecamera(level[3], s.width, s.height, s.above, s.below);
        EXPECT_EQ(c.cell, 1) << s.width << " x " << s.height;
        EXPECT_GE(c.columns * c.cell + c.left, s.width);
    }
}
