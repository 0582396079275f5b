// The main loop and its pieces: the order of a pass, drawing only frames
// that changed, the level-end countdown, the order of a game tick, and
// playing samples.
#include "rig.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using rig::frame;                        // the whole off-screen frame, pixel by pixel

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
std::vector<Wait> waits;
int escafter;                        // Esc is held after this many waits
void (*onwait)(int wait);            // runs at each wait, after it is noted

// The play screen running in the loop, and the passes it played, as its
// session keeps them: so far while it runs, in all once it has ended.
const PlayScreen* running;
int passesplayed;
int passesrun() { return running ? int(running->game().position()) : passesplayed; }

struct CountedPlay : PlayScreen {
    CountedPlay() : PlayScreen(PlaySettings{}, Session()) { running = this; }
    void leave() override
    {
        passesplayed = int(game().position());
        running = nullptr;
        PlayScreen::leave();
    }
};

long long loopclock() { return loopnow; }

void loopsleep(long long deadline)
{
    waits.push_back({passesrun(), screenpixels() == frame(), (deadline - loopstart) / ms});
    loopnow = deadline;
    if (onwait)
        onwait(int(waits.size()));
    if (int(waits.size()) >= escafter)
        key[KEY_ESC] = -1;
}

// The game as started without options: the play screen in the real loop.
int mainloop() { return runscreens(std::make_unique<CountedPlay>()); }

// The real main loop, headless: a memory bitmap for the screen and a clock
// that moves only when the loop sleeps. The passes are counted by recording
// them.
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
        waits.clear();
        escafter = 1000;
        onwait = nullptr;
        rig::forgetkeys();
    }
    void TearDown() override
    {
        rig::forgetkeys();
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
    EXPECT_EQ(passesrun(), 5);  // Esc seen at the top of the sixth
}

TEST_F(MainLoop, EscHeldAtTheStartRunsNoPass)
{
    key[KEY_ESC] = -1;
    const std::vector<std::uint32_t> untouched = screenpixels();
    EXPECT_EQ(mainloop(), 0);
    EXPECT_EQ(passesrun(), 0);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(screenpixels() == untouched);
}

// An Esc pressed and released between two passes ends the game when the loop
// next looks, before another pass.
TEST_F(MainLoop, EscTappedBetweenPassesEndsTheGame)
{
    onwait = [](int wait) {
        if (wait == 3)
            rig::tap(KEY_ESC);
    };
    EXPECT_EQ(mainloop(), 0);
    EXPECT_EQ(waits.size(), 3u);
    EXPECT_EQ(passesrun(), 3);
}

// The way out that no keys file takes away: with back bound to Q, Esc held
// for three seconds (30 passes) ends the game as the window's close button
// does, and not before.
TEST_F(MainLoop, EscHeldThreeSecondsLeavesWhateverTheKeys)
{
    const Bindings saved = bindings();
    std::vector<std::string> errors;
    bindings().read("back Q\n", "keys", errors);
    ASSERT_TRUE(errors.empty());
    onwait = [](int wait) {
        if (wait == 2)
            key[KEY_ESC] = -1;
        if (wait == 60)
            rig::tap(KEY_Q);             // a way out all the same, should Esc not end it
    };
    const int status = mainloop();
    bindings() = saved;
    EXPECT_EQ(status, 0);
    // Held from the top of the third pass: the thirtieth pass it is held
    // ends the game before it runs.
    EXPECT_EQ(waits.size(), 31u);
    EXPECT_EQ(passesrun(), 31);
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
    EXPECT_EQ(passesrun(), 6);
}

// The directory of the record file is gone when the game ends, so the
// recording cannot be written there: it is kept in a new file under the
// data directory, which the one line on standard error names, and the
// status is 1.
TEST_F(MainLoop, RecordingThatCannotBeWrittenAtTheEndIsKept)
{
    std::string top = ::testing::TempDir() + "keep.XXXXXX";
    ASSERT_NE(mkdtemp(top.data()), nullptr);
    const std::string gone = top + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    const std::string path = gone + "/game.demo";
    PlaySettings settings;
    settings.atend = recorder(path, {});
    ASSERT_EQ(rmdir(gone.c_str()), 0);

    escafter = 3;
    int status;
    std::string said;
    {
        const rig::Env data("XDG_DATA_HOME", (top + "/data").c_str());
        testing::internal::CaptureStderr();
        status = runscreens(std::make_unique<PlayScreen>(settings, Session()));
        said = testing::internal::GetCapturedStderr();
    }

    EXPECT_EQ(status, 1);
    std::vector<std::string> kept;
    if (DIR* d = opendir((top + "/data/ports").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                kept.push_back(top + "/data/ports/" + e->d_name);
        closedir(d);
    }
    ASSERT_EQ(kept.size(), 1u) << said;
    EXPECT_EQ(rig::readfile(kept[0]).rfind("ports-demo 1\nlevel ", 0), 0u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(kept[0]), std::string::npos) << said;
    std::remove(kept[0].c_str());
    rmdir((top + "/data/ports").c_str());
    rmdir((top + "/data").c_str());
    rmdir(top.c_str());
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
        PlayScreen play{PlaySettings{}, Session()};
        std::vector<std::uint32_t> last;
        int tick = 0, copies = 0;
        for (const auto& step : script.steps) {
            holdonly(step.first);
            for (int i = 0; i < step.second; ++i, ++tick) {
                play.pass();
                const bool drawn = play.draw(rig::canvas(), false);
                const std::vector<std::uint32_t> shown = frame();
                if (tick > 0) {
                    EXPECT_EQ(drawn, shown != last) << "level " << script.level << " tick " << tick;
                }
                copies += drawn;
                rig::draw();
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
    FrameMemory memory;
    EXPECT_TRUE(memory.changed());       // nothing drawn yet
    memory.remember();
    ASSERT_FALSE(memory.changed());
    for (const Case& c : cases) {
        const int saved = display[c.x][c.y];
        display[c.x][c.y] = Hazard;
        EXPECT_EQ(memory.changed(), c.visible) << "(" << c.x << ", " << c.y << ")";
        display[c.x][c.y] = saved;
    }
    EXPECT_FALSE(memory.changed());
}

// ---------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------

namespace {

// One play as the game asked for it.
struct Play {
    int index;
    SAMPLE* sample;
    int volume, pan, frequency, loop;
};
std::vector<Play> heard;

void hear(int index, SAMPLE* sample, int volume, int pan, int frequency, int loop)
{
    heard.push_back({index, sample, volume, pan, frequency, loop});
}

// Two samples with the same sound data.
bool samesound(const SAMPLE* a, const SAMPLE* b)
{
    if (!a || !b || a->bits != b->bits || a->stereo != b->stereo || a->freq != b->freq || a->len != b->len)
        return false;
    const std::size_t bytes = std::size_t(a->len) * (a->bits / 8) * (a->stereo ? 2 : 1);
    return std::memcmp(a->data, b->data, bytes) == 0;
}

// The game's samples loaded as start-up loads them, for a program in the
// build directory (the build writes them into its wavs/), and
// each file loaded once more by its name, to tell the game's samples apart
// by their sound. Everything is put back as it was afterwards.
struct RealSamples {
    const char* names[5] = {"boulderdrop", "dead", "finish", "port", "shoot"};
    SAMPLE* files[5] = {};
    SAMPLE* saved[5];
    void (*savedobserver)(int, SAMPLE*, int, int, int, int) = soundobserver;

    RealSamples()
    {
        std::copy(sound, sound + 5, saved);
        loadsamples(GAME_BINARY_DIR);
        for (int i = 0; i < 5; ++i)
            files[i] = load_wav((std::string(GAME_BINARY_DIR "/wavs/") + names[i] + ".wav").c_str());
        soundobserver = hear;
    }
    ~RealSamples()
    {
        soundobserver = savedobserver;
        for (int i = 0; i < 5; ++i) {
            if (sound[i])
                destroy_sample(sound[i]);
            if (files[i])
                destroy_sample(files[i]);
            sound[i] = saved[i];
        }
    }
};

} // namespace

// Each event plays the sample loaded from its own file, once, at full volume,
// centred, at the sample's own pitch and without looping.
TEST_F(Headless, EachEventPlaysItsOwnFileOnce)
{
    RealSamples real;
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(real.files[i], nullptr) << real.names[i];
        for (int j = 0; j < i; ++j)
            ASSERT_FALSE(samesound(real.files[i], real.files[j])) << "the sounds must differ to be told apart";
    }

    struct Event {
        const char* file;
        void (*cause)();
    };
    const Event events[] = {
        // Level 6: the corner (4, 12), walled in left and below.
        {"boulderdrop", [] { rig::startlevel(6); bx = 4, by = 12; boulderstep(); }},
        {"dead", [] { die(); }},
        // Level 0: the Exit (10, 11).
        {"finish", [] { px = 10, py = 11; exitcheck(); }},
        // Level 0: the beam on the right wall.
        {"port", [] { shooting = true, sx = 17, sy = 11, sdir = Right; portopening(); }},
        {"shoot", [] { canfire = true; rig::hold({FireRight}); trigger(); }},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.file);
        rig::startlevel(0);
        heard.clear();
        e.cause();
        playsounds(passevents);          // as the game does after a pass
        ASSERT_EQ(heard.size(), 1u);
        int file = -1;
        for (int i = 0; i < 5; ++i)
            if (samesound(heard[0].sample, real.files[i]))
                file = i;
        EXPECT_STREQ(file < 0 ? "no file" : real.names[file], e.file);
        EXPECT_EQ(heard[0].volume, 255);
        EXPECT_EQ(heard[0].pan, 128);
        EXPECT_EQ(heard[0].frequency, 1000);
        EXPECT_EQ(heard[0].loop, 0);
    }
}

// ---------------------------------------------------------------------------
// The level-end countdown
// ---------------------------------------------------------------------------

// After the pass that reaches the Exit, exactly 20 passes count down: nothing
// moves and nothing is drawn, so the frame of that tick stays. The 20th pass
// resets level 1, and the pass after it is that level's first game tick.
TEST_F(Headless, ExitPauseIsTwentyPassesThenTheNextLevel)
{
    // Level 0: walk right from (9, 11) onto the Exit at (10, 11), with the
    // arrow held all along.
    px = 9, py = 11;
    rig::holdkeys({KEY_RIGHT});
    rig::pass();
    ASSERT_EQ(px, 10);
    ASSERT_EQ(levelendtimer, 20);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);

    const std::vector<std::uint32_t> reached = frame();
    paon = 1, pax = 2, pay = 8;  // kept through the pause, closed by the new level's reset
    for (int n = 1; n <= 19; ++n) {
        rig::pass();
        SCOPED_TRACE(n);
        ASSERT_EQ(levelendtimer, 20 - n);
        ASSERT_EQ(curlevel, 0);
        ASSERT_EQ(px, 10);  // the held arrow moves nothing
        ASSERT_EQ(py, 11);
    }
    EXPECT_EQ(paon, 1);

    rig::pass();  // the 20th
    EXPECT_EQ(curlevel, 1);
    EXPECT_EQ(levelendtimer, 0);
    EXPECT_EQ(px, 5);  // level 1's Start cell
    EXPECT_EQ(py, 16);
    EXPECT_EQ(paon, 0);
    EXPECT_TRUE(frame() == reached);
    EXPECT_EQ(cellpixel(10, 11), rig::colour(0, 255, 0));

    rig::pass();  // level 1's first game tick: walks on and draws
    EXPECT_EQ(curlevel, 1);
    EXPECT_EQ(px, 6);
    EXPECT_EQ(py, 16);
    EXPECT_EQ(cellpixel(6, 16), rig::colour(0, 255, 0));
    EXPECT_EQ(cellpixel(16, 5), rig::colour(255, 255, 0));
    EXPECT_EQ(rig::playcount(SoundFinish), 1);
}

// Level 23's Exit (17, 11) leads to level 24, which has none: the game stays
// there, every pass a game tick, whatever the player does in its room (x 6 to
// 10, rows 10 to 12), and no cell of it starts a pause.
TEST_F(Headless, ClosingLevelNeverEnds)
{
    rig::startlevel(23);
    px = 16, py = 11;
    rig::holdkeys({KEY_RIGHT});
    for (int n = 0; n < 21; ++n)
        rig::pass();
    ASSERT_EQ(curlevel, 24);
    ASSERT_EQ(levelendtimer, 0);
    EXPECT_EQ(px, 9);
    EXPECT_EQ(py, 12);

    // Walk wall to wall, fire and open ports all over the room.
    const std::vector<std::vector<int>> moves = {
        {KEY_LEFT}, {KEY_LEFT, KEY_A}, {}, {KEY_RIGHT, KEY_D}, {KEY_RIGHT},
        {KEY_W, KEY_LSHIFT}, {}, {KEY_S}, {KEY_E},
    };
    int leftmost = px, rightmost = px;
    for (const auto& keys : moves) {
        rig::holdkeys(keys);
        for (int i = 0; i < 8; ++i) {
            rig::pass();
            ASSERT_EQ(levelendtimer, 0);
            ASSERT_EQ(curlevel, 24);
            leftmost = std::min(leftmost, px);
            rightmost = std::max(rightmost, px);
        }
    }
    EXPECT_EQ(leftmost, 6);  // every pass was a game tick: it walked wall to wall
    EXPECT_EQ(rightmost, 10);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);

    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) {
            px = x, py = y;
            exitcheck();
            ASSERT_EQ(levelendtimer, 0) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(rig::playcount(SoundFinish), 1);
}

// ---------------------------------------------------------------------------
// The order of a game tick
// ---------------------------------------------------------------------------

// The display reset empties the whole grid, not only the visible window:
// with no port open, whatever the last tick left outside the level's cells
// is gone.
TEST_F(Headless, TickStartsFromAnEmptyDisplay)
{
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 120; ++y)
            display[x][y] = Exit;
    rig::run(1);
    rig::draw();
    int left = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 120; ++y) {
            const bool inlevel = x >= 50 && x < 70 && y >= 50 && y < 70;
            if (!inlevel && display[x][y] != Empty && left++ == 0)
                ADD_FAILURE() << "display cell (" << x << ", " << y << ") kept " << display[x][y];
        }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(display[50][50], Empty);  // level 0's (0, 0) is Void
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
    rig::hold({WalkRight, FireRight});
    rig::run(1);
    rig::draw();
    EXPECT_EQ(px, 10);
    EXPECT_EQ(levelendtimer, 20);
    EXPECT_TRUE(shooting);
    EXPECT_EQ(sx, 11);  // not yet moved: the beam flight comes before the trigger
    EXPECT_EQ(sy, 11);
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundFinish, SoundShoot}));
    EXPECT_EQ(cellpixel(10, 11), rig::colour(0, 255, 0));
    EXPECT_EQ(cellpixel(11, 11), rig::colour(255, 200, 200));
}
