// The main loop's pieces: pacing, the level-end countdown, the order of a
// game tick, and playing samples.
#include "rig.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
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
// Pacing
// ---------------------------------------------------------------------------

TEST_F(Headless, TickerCountsAndAWaitSpendsAllTicks)
{
    ticker();
    ticker();
    EXPECT_EQ(ticks.load(), 2);
    // Two ticks before a wait are spent on that one wait, not made up later.
    waitfortick();
    EXPECT_EQ(ticks.load(), 0);
}

TEST_F(Headless, WaitBlocksUntilTheTimerTicks)
{
    std::atomic<bool> waiting{false}, ticked{false};
    std::thread timer([&] {
        while (!waiting.load())
            std::this_thread::yield();
        ticked = true;
        ticker();
    });
    waiting = true;
    waitfortick();
    const bool tickedbeforereturn = ticked.load();
    timer.join();
    EXPECT_TRUE(tickedbeforereturn);
    // The tick was consumed by the wait: a wait that returned early would
    // leave the late tick counted here.
    EXPECT_EQ(ticks.load(), 0);
}

TEST_F(Headless, EachWaitNeedsANewTick)
{
    // A timer that ticks once for each wait the main loop announces.
    constexpr int passes = 5;
    std::atomic<int> announced{0}, given{0};
    std::thread timer([&] {
        for (int i = 1; i <= passes; ++i) {
            while (announced.load() < i)
                std::this_thread::yield();
            given = i;
            ticker();
        }
    });
    for (int i = 1; i <= passes; ++i) {
        announced = i;
        waitfortick();
        EXPECT_EQ(given.load(), i) << "wait " << i << " returned before its tick";
    }
    timer.join();
    EXPECT_EQ(ticks.load(), 0);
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
