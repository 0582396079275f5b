// The picture's size: the screen mode asked for, and where the frame sits.
#include "rig.h"

#include <string>

TEST(Screen, SizeForEachChoiceOnEachDesktop)
{
    struct Case {
        const char* what;
        bool windowed;
        int scale;
        bool given, fit;
        int desktopwidth, desktopheight;
        ScreenSize expected;
    };
    const Case cases[] = {
        {"no options", false, 1, false, false, 1920, 1080, {800, 600, 10}},
        {"a window", true, 1, false, false, 1920, 1080, {800, 600, 10}},
        {"a window twice as large", true, 2, true, false, 1920, 1080, {1600, 1200, 20}},
        // Nine tenths of 1920 x 1080 is 1728 x 972: 16-pixel cells.
        {"a window that fits", true, 1, true, true, 1920, 1080, {1280, 960, 16}},
        {"a window that fits an unknown desktop", true, 1, true, true, 0, 0, {800, 600, 10}},
        // 1080 / 60 = 18 and 1920 / 80 = 24.
        {"full screen that fits", false, 1, true, true, 1920, 1080, {1920, 1080, 18}},
        {"full screen, the game's own cells", false, 1, true, false, 1920, 1080, {1920, 1080, 10}},
        {"full screen, cells too large to fit", false, 4, true, false, 1280, 720, {1280, 720, 12}},
        {"full screen, 800 x 600 desktop", false, 1, true, true, 800, 600, {800, 600, 10}},
        {"full screen on an unknown desktop", false, 2, true, false, 0, 0, {1600, 1200, 20}},
        {"a desktop smaller than a cell a pixel", false, 1, true, true, 40, 30, {40, 30, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenSize s = screensize(c.windowed, c.scale, c.given, c.fit, c.desktopwidth, c.desktopheight);
        EXPECT_EQ(s.width, c.expected.width);
        EXPECT_EQ(s.height, c.expected.height);
        EXPECT_EQ(s.cell, c.expected.cell);
    }
}

// On a 1920 x 1080 screen with 18-pixel cells the 1440 x 1080 frame leaves
// 240 pixels on either side.
TEST(Screen, FrameSitsInTheMiddle)
{
    BITMAP* wide = create_bitmap(1920, 1080);
    ASSERT_NE(wide, nullptr);
    const int saved = framecell;
    framecell = 18;
    EXPECT_EQ(frameleft(wide), 240);
    EXPECT_EQ(frametop(wide), 0);
    framecell = 10;
    EXPECT_EQ(frameleft(wide), 560);
    EXPECT_EQ(frametop(wide), 240);
    framecell = saved;
    destroy_bitmap(wide);
}
