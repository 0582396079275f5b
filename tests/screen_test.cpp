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
        {"a window twice as large", true, 2, true, false, 3840, 2160, {1600, 1200, 20}},
        // 1600 x 1200 is taller than 1080: the window is as large as fits.
        {"a window too large for the desktop", true, 2, true, false, 1920, 1080, {1280, 960, 16, true, 1600, 1200}},
        {"a window just as large as the desktop", true, 2, true, false, 1600, 1200, {1600, 1200, 20}},
        {"the game's own window on a small desktop", true, 1, false, false, 640, 480, {560, 420, 7, true, 800, 600}},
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
        EXPECT_EQ(s.shrunk, c.expected.shrunk);
        if (s.shrunk) {
            EXPECT_EQ(s.askedwidth, c.expected.askedwidth);
            EXPECT_EQ(s.askedheight, c.expected.askedheight);
        }
    }
}

// The editor's window: 1024 x 768, N times as large, or as large as fits,
// in the same proportions; never larger than the desktop.
TEST(Screen, TheEditorsWindowFitsTheDesktop)
{
    struct Case {
        const char* what;
        int scale;
        bool fit;
        int desktopwidth, desktopheight;
        int width, height;
        bool shrunk;
    };
    const Case cases[] = {
        {"its own size", 1, false, 1920, 1080, 1024, 768, false},
        {"twice as large, on a desktop that holds it", 2, false, 3840, 2160, 2048, 1536, false},
        // Nine tenths of 1080 is 972, in the proportions of 1024 x 768: 1296 x 972.
        {"twice as large, on a desktop that does not", 2, false, 1920, 1080, 1296, 972, true},
        {"as large as fits", 1, true, 1920, 1080, 1296, 972, false},
        {"its own size on a small desktop", 1, false, 800, 600, 720, 540, true},
        {"an unknown desktop", 2, false, 0, 0, 2048, 1536, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenSize s = editorscreensize(c.scale, c.fit, c.desktopwidth, c.desktopheight);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.shrunk, c.shrunk);
        EXPECT_LE(s.width * 3, s.height * 4 + 3);   // the proportions of 1024 x 768
    }
}

// A window shrunk to fit is said in one line, with both sizes.
TEST(Screen, AWindowShrunkIsSaidInOneLine)
{
    const ScreenSize s = screensize(true, 2, true, false, 1920, 1080);
    const std::string line = shrunkline(s, 1920, 1080);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    for (const char* part : {"1600 x 1200", "1920 x 1080", "1280 x 960"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
}

// On a 1920 x 1080 screen with 18-pixel cells the 1440 x 1080 frame leaves
// 240 pixels on either side.
TEST(Screen, FrameSitsInTheMiddle)
{
    BITMAP* wide = create_bitmap(1920, 1080);
    ASSERT_NE(wide, nullptr);
    BitmapCanvas canvas(wide);
    int& framecell = frontoptions().framecell;
    const int saved = framecell;
    framecell = 18;
    EXPECT_EQ(frameleft(canvas), 240);
    EXPECT_EQ(frametop(canvas), 0);
    framecell = 10;
    EXPECT_EQ(frameleft(canvas), 560);
    EXPECT_EQ(frametop(canvas), 240);
    framecell = saved;
    destroy_bitmap(wide);
}
