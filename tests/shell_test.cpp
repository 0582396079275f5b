// The main loop and its pieces: the order of a pass, drawing only frames
// that changed, the level-end countdown, the order of a game tick, and
// playing samples.
#include "rig.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The whole off-screen frame, pixel by pixel (32-bit colour).
std::vector<std::uint32_t> frame()
{
    std::vector<std::uint32_t> f;
    f.reserve(screenwidth * screenheight);
    for (int y = 0; y < screenheight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(buffer->line[y]);
        f.insert(f.end(), row, row + screenwidth);
    }
    return f;
}

// Top-left pixel of level cell (x, y).
int cellpixel(int x, int y) { return rig::pixel(10 * x + 300, 10 * y + 200); }

} // namespace

// ---------------------------------------------------------------------------
// The main loop: Esc test, pass, frame to the screen, wait
// ---------------------------------------------------------------------------

namespace {

// The whole screen bitmap, as frame() gives the buffer.
std::vector<std::uint32_t> screenpixels()
{
    std::vector<std::uint32_t> f;
    for (int y = 0; y < screenheight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(screen->line[y]);
        f.insert(f.end(), row, row + screenwidth);
    }
    return f;
}

// What the loop had done when it went to sleep.
struct Wait {
    int passes;                      // passes run before this wait
    bool shown;                      // the screen held the buffer's frame
    long long deadline;              // ms from the start of the loop
};

constexpr long long ms = 1'000'000;
constexpr long long loopstart = 3'000 * ms;
long long loopnow;
int passesrun;
std::vector<Wait> waits;
int escafter;                        // Esc is held after this many waits
void (*onwait)(int wait);            // runs at each wait, after it is noted

long long loopclock() { return loopnow; }

void loopsleep(long long deadline)
{
    waits.push_back({passesrun, screenpixels() == frame(), (deadline - loopstart) / ms});
    loopnow = deadline;
    if (onwait)
        onwait(int(waits.size()));
    if (int(waits.size()) >= escafter)
        key[KEY_ESC] = -1;
}

void countpass(unsigned) { ++passesrun; }

// The real main loop, headless: a memory bitmap for the screen and a clock
// that moves only when the loop sleeps.
class MainLoop : public Headless {
protected:
    void SetUp() override
    {
        Headless::SetUp();
        savedscreen = screen;
        screen = create_bitmap(screenwidth, screenheight);
        clear_to_color(screen, rig::colour(1, 2, 3));
        savedclock = pacingclock;
        savedsleep = pacingsleep;
        pacingclock = loopclock;
        pacingsleep = loopsleep;
        loopnow = loopstart;
        passesrun = 0;
        waits.clear();
        escafter = 1000;
        onwait = nullptr;
        inputobserver = countpass;
    }
    void TearDown() override
    {
        inputobserver = nullptr;
        pacingclock = savedclock;
        pacingsleep = savedsleep;
        destroy_bitmap(screen);
        screen = savedscreen;
        Headless::TearDown();
    }
    BITMAP* savedscreen;
    long long (*savedclock)();
    void (*savedsleep)(long long);
};

} // namespace

// Level 9's boulder moves every pass, so every frame differs from the last:
// each is on the screen before its pass waits, one pass per wait, the waits
// ending 100 ms apart.
TEST_F(MainLoop, EachFrameIsShownBeforeItsWait)
{
    rig::startlevel(9);
    escafter = 5;
    EXPECT_EQ(mainloop(), 0);
    ASSERT_EQ(waits.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(waits[i].passes, i + 1) << "wait " << i + 1;
        EXPECT_TRUE(waits[i].shown) << "wait " << i + 1;
        EXPECT_EQ(waits[i].deadline, 100 * (i + 1)) << "wait " << i + 1;
    }
    EXPECT_EQ(passesrun, 5);  // Esc seen at the top of the sixth
}

TEST_F(MainLoop, EscHeldAtTheStartRunsNoPass)
{
    key[KEY_ESC] = -1;
    const std::vector<std::uint32_t> untouched = screenpixels();
    EXPECT_EQ(mainloop(), 0);
    EXPECT_EQ(passesrun, 0);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(screenpixels() == untouched);
}

// Level 0 at rest: the first frame is copied, the same frame is not copied
// again (the screen is scribbled on after the first wait to see it), and
// the first frame that differs is.
TEST_F(MainLoop, OnlyChangedFramesAreCopied)
{
    escafter = 6;
    onwait = [](int wait) {
        if (wait == 1)
            clear_to_color(screen, rig::colour(1, 2, 3));
        if (wait == 4)
            holdonly({KEY_RIGHT});
        if (wait == 5)
            holdonly({});
    };
    EXPECT_EQ(mainloop(), 0);
    ASSERT_EQ(waits.size(), 6u);
    EXPECT_TRUE(waits[0].shown);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(waits[i].shown) << "wait " << i + 1;
    EXPECT_TRUE(waits[4].shown);   // the player moved in pass 5
    EXPECT_EQ(px, 6);
    EXPECT_EQ(passesrun, 6);
}

// Drawing only what changed leaves in buffer, after every tick, exactly the
// frame a full drawing of the tick's display grid gives; and a frame is
// marked for the screen exactly when it differs from the one before.
TEST_F(Headless, FramesDrawnOnlyOnChangeAreTheFullFrames)
{
    struct Script {
        int level;
        std::vector<std::pair<std::vector<int>, int>> steps;  // keys held, ticks
    };
    const Script scripts[] = {
        {9, {{{}, 45}}},    // the boulder's whole round, twice
        {0, {{{}, 3}, {{KEY_RIGHT}, 1}, {{}, 2}, {{KEY_S}, 1}, {{}, 3},
             {{KEY_LSHIFT, KEY_D}, 1}, {{}, 12}, {{KEY_LEFT}, 2}, {{}, 3}, {{KEY_E}, 1}, {{}, 3}}},
    };
    int allticks = 0, allcopies = 0;
    for (const Script& script : scripts) {
        rig::startlevel(script.level);
        std::vector<std::uint32_t> last;
        int tick = 0, copies = 0;
        for (const auto& step : script.steps) {
            rig::hold(step.first);
            for (int i = 0; i < step.second; ++i, ++tick) {
                framepending = false;
                rig::run(1);
                const std::vector<std::uint32_t> shown = frame();
                if (tick > 0) {
                    EXPECT_EQ(framepending, shown != last) << "level " << script.level << " tick " << tick;
                }
                copies += framepending;
                drawnvalid = false;
                drawframe();
                ASSERT_TRUE(frame() == shown) << "level " << script.level << " tick " << tick;
                last = shown;
            }
        }
        EXPECT_GT(copies, 1) << "level " << script.level;
        allticks += tick;
        allcopies += copies;
    }
    // Some ticks changed nothing on the screen (level 0 at rest).
    EXPECT_LT(allcopies, allticks);
}

TEST_F(Headless, OnlyTheVisibleWindowOfTheGridCounts)
{
    struct Case {
        int x, y;        // display cell
        bool visible;
    };
    // The screen shows display cells 20 to 99 across and 30 to 89 down.
    const Case cases[] = {
        {20, 30, true}, {99, 89, true}, {60, 60, true}, {19, 30, false}, {20, 29, false},
        {100, 50, false}, {50, 90, false}, {0, 0, false}, {119, 119, false},
    };
    rig::run(1);
    ASSERT_FALSE(framechanged());
    for (const Case& c : cases) {
        const int saved = display[c.x][c.y];
        display[c.x][c.y] = Hazard;
        EXPECT_EQ(framechanged(), c.visible) << "(" << c.x << ", " << c.y << ")";
        display[c.x][c.y] = saved;
    }
    EXPECT_FALSE(framechanged());
    drawnvalid = false;
    EXPECT_TRUE(framechanged());
}

// ---------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------

TEST_F(Headless, MissingOrUnreadableSampleLoadsAsNothing)
{
    EXPECT_EQ(load_wav("wavs/no-such-sound.wav"), nullptr);

    const std::string junk = testing::TempDir() + "notasound.wav";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a sound file at all", f);
    std::fclose(f);
    EXPECT_EQ(load_wav(junk.c_str()), nullptr);
    std::remove(junk.c_str());
}

TEST_F(Headless, PlayingAnUnloadedSampleIsSkippedButStillHeard)
{
    SAMPLE* saved[5];
    for (int i = 0; i < 5; ++i) {
        saved[i] = sound[i];
        sound[i] = load_wav("wavs/no-such-sound.wav");
        ASSERT_EQ(sound[i], nullptr);
    }
    for (int i = 0; i < 5; ++i)
        playsound(i);
    playsound(SoundDead);
    EXPECT_EQ(rig::plays, (std::vector<int>{0, 1, 2, 3, 4, 1}));
    for (int i = 0; i < 5; ++i)
        sound[i] = saved[i];
}

// ---------------------------------------------------------------------------
// The level-end countdown
// ---------------------------------------------------------------------------

TEST_F(Headless, ExitStartsTwentyPassesThenTheNextLevel)
{
    // Level 0: walk right from (9, 11) onto the Exit at (10, 11).
    px = 9, py = 11;
    rig::hold({KEY_RIGHT});
    rig::run(1);
    rig::releaseall();
    ASSERT_EQ(px, 10);
    ASSERT_EQ(levelendtimer, levelendpause);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);

    const std::vector<std::uint32_t> reached = frame();
    paon = 1, pax = 2, pay = 8;  // closed by the new level's reset
    for (int pass = 1; pass < levelendpause; ++pass) {
        countdown();
        ASSERT_EQ(levelendtimer, levelendpause - pass);
        ASSERT_EQ(curlevel, 0) << "pass " << pass;
    }
    EXPECT_EQ(px, 10);
    EXPECT_EQ(paon, 1);

    // The 20th pass moves on and resets level 1.
    countdown();
    EXPECT_EQ(curlevel, 1);
    EXPECT_EQ(levelendtimer, 0);  // so the next pass is a game tick
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);

    // Nothing was drawn during the pause: the frame that reached the Exit
    // stayed, with the player on it.
    EXPECT_TRUE(frame() == reached);
    EXPECT_EQ(cellpixel(10, 11), rig::colour(0, 255, 0));

    // The new level's first frame comes from its first game tick.
    rig::run(1);
    EXPECT_EQ(curlevel, 1);
    EXPECT_EQ(cellpixel(5, 16), rig::colour(0, 255, 0));
    EXPECT_EQ(cellpixel(16, 5), rig::colour(255, 255, 0));
}

TEST_F(Headless, ClosingLevelNeverEnds)
{
    // The Exit of level 23 still counts.
    rig::startlevel(23);
    px = 16, py = 11;
    rig::hold({KEY_RIGHT});
    rig::run(1);
    rig::releaseall();
    ASSERT_EQ(levelendtimer, levelendpause);
    for (int pass = 0; pass < levelendpause; ++pass)
        countdown();
    ASSERT_EQ(curlevel, lastlevel);
    EXPECT_EQ(px, 9);
    EXPECT_EQ(py, 12);

    // Walk, fire and open ports all over the closing room.
    const std::vector<std::vector<int>> moves = {
        {KEY_LEFT}, {KEY_LEFT, KEY_A}, {}, {KEY_RIGHT, KEY_D}, {KEY_RIGHT},
        {KEY_W, KEY_LSHIFT}, {}, {KEY_S}, {KEY_E},
    };
    for (const auto& keys : moves) {
        rig::hold(keys);
        for (int i = 0; i < 8; ++i) {
            rig::run(1);
            ASSERT_EQ(levelendtimer, 0);
        }
    }
    EXPECT_EQ(curlevel, lastlevel);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);

    // No cell of the closing level starts a pause.
    for (int x = 0; x < levelsize; ++x)
        for (int y = 0; y < levelsize; ++y) {
            px = x, py = y;
            exitcheck();
            ASSERT_EQ(levelendtimer, 0) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(rig::playcount(SoundFinish), 1);
}

// ---------------------------------------------------------------------------
// The order of a game tick
// ---------------------------------------------------------------------------

TEST_F(Headless, TickStartsFromAnEmptyDisplay)
{
    display[displayorigin][displayorigin] = Wall;          // level 0's (0, 0) is Void
    display[displayorigin - 30][displayorigin - 20] = Exit;  // top-left of the screen
    rig::run(1);
    EXPECT_EQ(cellpixel(0, 0), rig::colour(50, 50, 50));
    EXPECT_EQ(rig::pixel(0, 0), rig::colour(50, 50, 50));
}

// The player move comes before the exit check, and the trigger after it:
// the shot starts beside the cell the player has just reached, and the rest
// of the tick still runs and draws, though the pause has begun.
TEST_F(Headless, TickAfterReachingTheExitStillFiresAndDraws)
{
    px = 9, py = 11;
    canfire = true;
    rig::hold({KEY_RIGHT, KEY_D});
    rig::run(1);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(levelendtimer, levelendpause);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 11);  // not yet moved: the beam flight comes before the trigger
    EXPECT_EQ(sy, 11);
    EXPECT_EQ(rig::plays, (std::vector<int>{SoundFinish, SoundShoot}));
    EXPECT_EQ(cellpixel(10, 11), rig::colour(0, 255, 0));
    EXPECT_EQ(cellpixel(11, 11), rig::colour(255, 200, 200));
}

// A death in the first death check resets the level, and every later phase
// of the tick, the drawing too, works on the reset level.
TEST_F(Headless, TickAfterADeathShowsTheResetLevel)
{
    rig::startlevel(3);
    px = 4, py = 13;  // on the first Hazard
    shooting = true, sx = 10, sy = 7, sdir = Right, scol = false;
    rig::openporta(0, 7, Left);
    rig::openportb(19, 7, Right);
    rig::run(1);
    EXPECT_EQ(rig::plays, std::vector<int>{SoundDead});
    EXPECT_EQ(px, 2);
    EXPECT_EQ(py, 8);
    EXPECT_EQ(cellpixel(2, 8), rig::colour(0, 255, 0));
    EXPECT_EQ(cellpixel(4, 13), rig::colour(255, 0, 255));
    EXPECT_EQ(cellpixel(11, 7), rig::colour(0, 0, 0));      // no beam
    EXPECT_EQ(cellpixel(0, 7), rig::colour(255, 255, 255)); // no ports
    EXPECT_EQ(cellpixel(19, 7), rig::colour(255, 255, 255));
    // Only one port open after the reset, so nothing fills the space around.
    EXPECT_EQ(cellpixel(-1, 7), rig::colour(50, 50, 50));
}

// The port reset comes after the port opening: a beam that strikes a Wall
// while E is held opens its port and loses it in the same tick.
TEST_F(Headless, PortResetFollowsPortOpening)
{
    shooting = true, sx = 16, sy = 8, sdir = Right, scol = false;
    rig::hold({KEY_E});
    rig::run(1);
    EXPECT_FALSE(shooting);
    EXPECT_EQ(rig::plays, std::vector<int>{SoundPort});
    EXPECT_EQ(pax, 17);
    EXPECT_EQ(pay, 8);
    EXPECT_EQ(paon, 0);
    EXPECT_EQ(cellpixel(17, 8), rig::colour(255, 255, 255));
}
