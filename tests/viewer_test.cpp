// The demo viewer, driven headless as the loop drives it (a key press, then
// the pass, then the frame): pause, steps back and forward, speeds, the
// closing line, check lines that differ, and the game below it left as it
// was. Every frame and state it shows is that of the same pass replayed
// headless.
#include "rig.h"
#include "files/demofile.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::uint64_t framehash()
{
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < screenheight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(buffer->line[y]);
        for (int x = 0; x < screenwidth; ++x)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// The demo replayed headless: the state and the frame after each pass (0:
// the level at its start), and the samples each pass played.
struct Reference {
    std::vector<GameState> states;
    std::vector<std::uint64_t> frames;
    std::vector<int> sounds;
};

Reference reference(const Demo& demo)
{
    Reference r;
    startfromlevel(demo.level);
    tick<StageDisplay>();
    rig::draw();
    r.states.push_back(savestate());
    r.frames.push_back(framehash());
    r.sounds.push_back(0);
    for (unsigned keys : demo.passes) {
        gamepass(keys);
        rig::draw();
        r.states.push_back(savestate());
        r.frames.push_back(framehash());
        r.sounds.push_back(passevents.soundcount);
    }
    return r;
}

// The first n passes of the whole game's walkthrough, with its check lines
// among them: three levels and the pauses after their exits in the first
// hundred passes.
Demo firstpasses(std::size_t n)
{
    Demo demo;
    std::string error;
    EXPECT_TRUE(readdemo(DEMO_DIR "/fullgame.demo", demo, error)) << error;
    demo.passes.resize(n);
    while (!demo.checks.empty() && demo.checks.back().pass > n)
        demo.checks.pop_back();
    return demo;
}

int heard;
void hear(int, SAMPLE*, int, int, int, int) { ++heard; }

class Viewer : public Headless {
protected:
    void SetUp() override
    {
        Headless::SetUp();
        rig::forgetkeys();
        muted = false;
        heard = 0;
        savedobserver = soundobserver;
        soundobserver = hear;
        out = std::tmpfile();
        err = std::tmpfile();
        said(out, err);
    }
    void TearDown() override
    {
        soundobserver = savedobserver;
        said(stdout, stderr);
        std::fclose(out);
        std::fclose(err);
        rig::forgetkeys();
        Headless::TearDown();
    }

    static void press(ViewerScreen& v, int code, bool repeat = false) { rig::presskey(v, code, repeat); }

    // Where the game's lines go: the replay's closing line, and problems.
    static void said(std::FILE* lines, std::FILE* problems)
    {
        desktophost().out = lines;
        desktophost().err = problems;
    }

    // One pass of the loop: the pass, then the frame, which must be the
    // headless frame of the pass shown, as must the state.
    void loop(ViewerScreen& v, const Reference& r)
    {
        v.pass();
        shown(v, r);
    }
    void shown(ViewerScreen& v, const Reference& r)
    {
        v.draw(rig::canvas(), false);
        ASSERT_LT(v.position(), r.states.size());
        EXPECT_TRUE(rig::samestate(savestate(), r.states[v.position()])) << "the state of pass " << v.position();
        EXPECT_EQ(framehash(), r.frames[v.position()]) << "the frame of pass " << v.position();
    }

    void (*savedobserver)(int, SAMPLE*, int, int, int, int);
    std::FILE* out;
    std::FILE* err;
};

} // namespace

// From the game's speed up to 8 times and down to a quarter: the passes
// played in each pass of the loop, and the frame always that of the pass
// reached.
TEST_F(Viewer, PlaysAtEverySpeedTheHeadlessFrames)
{
    const Demo demo = firstpasses(300);
    const Reference r = reference(demo);
    ViewerScreen v(demo, "fullgame.demo", false);
    EXPECT_TRUE(v.draw(rig::canvas(), true));
    EXPECT_EQ(v.position(), 0u);
    EXPECT_EQ(framehash(), r.frames[0]);
    EXPECT_EQ(rig::pixel(10 * 5 + 300, 10 * 11 + 200), rig::colour(0, 255, 0)) << "level 0 at its start";

    struct Step {
        std::vector<int> keys;           // pressed before the passes
        const char* speed;
        std::vector<std::size_t> positions;  // after each pass of the loop
    };
    const Step steps[] = {
        {{}, "1", {1, 2, 3, 4, 5}},
        {{KEY_UP}, "2", {7, 9, 11}},
        {{KEY_UP, KEY_UP, KEY_UP}, "8", {19, 27}},
        {{KEY_UP}, "8", {35}},
        {{KEY_DOWN}, "4", {39, 43}},
        {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, "1/4", {43, 43, 43, 44, 44, 44, 44, 45}},
        {{KEY_DOWN}, "1/4", {45, 45, 45, 46}},
        {{KEY_UP}, "1/2", {46, 47, 47, 48}},
        {{KEY_PLUS_PAD}, "1", {49, 50}},
        {{KEY_MINUS_PAD}, "1/2", {50, 51}},
    };
    int samples = 0;                     // of the passes played at the game's speed
    for (const Step& step : steps) {
        for (int code : step.keys)
            press(v, code);
        EXPECT_STREQ(v.speed(), step.speed);
        for (std::size_t p : step.positions) {
            const std::size_t from = v.position();
            loop(v, r);
            ASSERT_EQ(v.position(), p) << "at " << step.speed;
            EXPECT_FALSE(v.paused());
            if (std::string(step.speed) == "1")
                for (std::size_t q = from + 1; q <= p; ++q)
                    samples += r.sounds[q];
        }
    }
    ASSERT_GT(samples, 0);
    EXPECT_EQ(heard, samples);

    // + and - as the keyboard types them.
    rig::presskey(v, KEY_EQUALS, false, '+');
    EXPECT_STREQ(v.speed(), "1");
    rig::presskey(v, KEY_MINUS, false, '-');
    rig::presskey(v, KEY_MINUS, false, '-');
    EXPECT_STREQ(v.speed(), "1/4");
}

// Space holds the frame; Left and Right step one pass back and forward,
// across the pauses after the exits and the kept states, and pause first
// when the replay runs; Space again goes on from the pass shown.
TEST_F(Viewer, PausesAndStepsBackAndForward)
{
    const Demo demo = firstpasses(300);
    const Reference r = reference(demo);
    ViewerScreen v(demo, "fullgame.demo", false);
    v.draw(rig::canvas(), true);
    for (int i = 0; i < 130; ++i)
        v.pass();
    shown(v, r);
    ASSERT_EQ(v.position(), 130u);

    press(v, KEY_SPACE);
    EXPECT_TRUE(v.paused());
    for (int i = 0; i < 5; ++i) {
        loop(v, r);
        EXPECT_EQ(v.position(), 130u);
        EXPECT_FALSE(v.draw(rig::canvas(), false)) << "nothing changed while paused";
    }
    // Back to the start of the level and before, through the kept state of
    // pass 100, a pass at a time; then forward again, the key repeated.
    for (std::size_t p = 129; p + 1 > 0; --p) {
        press(v, KEY_LEFT, p % 2 == 0);
        shown(v, r);
        ASSERT_EQ(v.position(), p);
    }
    press(v, KEY_LEFT);
    loop(v, r);
    EXPECT_EQ(v.position(), 0u);
    for (std::size_t p = 1; p <= 45; ++p) {
        press(v, KEY_RIGHT, p > 1);
        shown(v, r);
        ASSERT_EQ(v.position(), p);
    }
    EXPECT_TRUE(v.paused());
    press(v, KEY_SPACE);
    loop(v, r);
    EXPECT_EQ(v.position(), 46u);
    loop(v, r);
    EXPECT_EQ(v.position(), 47u);
    press(v, KEY_LEFT);                  // pauses, and steps back
    loop(v, r);
    EXPECT_TRUE(v.paused());
    EXPECT_EQ(v.position(), 46u);
    press(v, KEY_RIGHT);
    press(v, KEY_RIGHT);
    loop(v, r);
    EXPECT_EQ(v.position(), 48u);

    // Far back from far ahead: 100 passes on at 8 times, then 60 back.
    press(v, KEY_SPACE);
    for (int i = 0; i < 3; ++i)
        press(v, KEY_UP);
    for (int i = 0; i < 25; ++i)
        loop(v, r);
    EXPECT_EQ(v.position(), 248u);
    press(v, KEY_SPACE);
    for (std::size_t p = 247; p >= 188; --p) {
        press(v, KEY_LEFT, true);
        shown(v, r);
        ASSERT_EQ(v.position(), p);
    }
}

// The sounds of a pass are played at the game's own speed only: not at
// another speed, nor when stepping.
TEST_F(Viewer, SoundsOnlyAtTheGamesSpeed)
{
    const Demo demo = firstpasses(300);
    const Reference r = reference(demo);
    auto playedin = [&r](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t p = from + 1; p <= to; ++p)
            n += r.sounds[p];
        return n;
    };
    ASSERT_GT(playedin(0, 60), 2) << "level 0's walkthrough fires and opens ports";
    ASSERT_GT(playedin(60, 140), 2);
    ASSERT_GT(playedin(140, 200), 2);

    ViewerScreen v(demo, "fullgame.demo", false);
    for (int i = 0; i < 60; ++i)
        v.pass();
    EXPECT_EQ(heard, playedin(0, 60));
    heard = 0;
    press(v, KEY_UP);                    // 2 times
    for (int i = 0; i < 20; ++i)
        v.pass();
    press(v, KEY_DOWN);
    press(v, KEY_DOWN);                  // a half
    for (int i = 0; i < 80; ++i)
        v.pass();
    ASSERT_EQ(v.position(), 140u);
    EXPECT_EQ(heard, 0);
    press(v, KEY_SPACE);
    press(v, KEY_UP);
    for (int i = 0; i < 60; ++i)
        press(v, KEY_RIGHT);
    for (int i = 0; i < 60; ++i)
        press(v, KEY_LEFT);
    for (int i = 0; i < 60; ++i)
        press(v, KEY_RIGHT);
    ASSERT_EQ(v.position(), 200u);
    EXPECT_EQ(heard, 0);
}

// Played to its end, the viewer ends with the closing line and every check
// matched; stopped before, with the passes played of all; with the line
// asked for only. Either way the game is as the viewer found it.
TEST_F(Viewer, SaysHowTheReplayEndedAndPutsTheGameBack)
{
    const Demo demo = firstpasses(300);
    ASSERT_EQ(demo.checks.size(), 3u);   // after passes 100, 200 and 300
    const Reference r = reference(demo);
    const GameState &end = r.states[300], &at57 = r.states[57];

    rig::startlevel(6);
    for (int i = 0; i < 7; ++i)
        rig::pass();
    const GameState before = savestate();
    std::vector<int> grid(&display[0][0], &display[0][0] + displaysize * displaysize);

    struct Case {
        bool closing;
        std::vector<int> keys;           // before the passes
        int passes;
        std::string line;                // up to the time
        std::string after;               // after the time
    };
    // Every pass of the whole game's walkthroughs, and of the pauses after
    // their exits, changes the game: its steps are its passes.
    const Case cases[] = {
        {true, {KEY_UP, KEY_UP, KEY_UP}, 38,
         "demo: 300 passes, 300 steps, level " + std::to_string(end.curlevel) + ", player " + std::to_string(end.px) +
             " " + std::to_string(end.py),
         ", 3 checks matched"},
        {true, {}, 57,
         "demo: stopped after 57 of 300 passes, 57 steps, level " + std::to_string(at57.curlevel) + ", player " +
             std::to_string(at57.px) + " " + std::to_string(at57.py),
         ""},
        {false, {}, 57, "", ""},
        {false, {KEY_UP, KEY_UP, KEY_UP}, 38, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::FILE* saidlines = std::tmpfile();
        {
            said(saidlines, err);
            ViewerScreen v(demo, "fullgame.demo", c.closing);
            for (int code : c.keys)
                press(v, code);
            for (int i = 0; i < c.passes; ++i)
                v.pass();
            v.leave();
        }
        said(out, err);
        const std::string text = rig::contents(saidlines);
        std::fclose(saidlines);
        if (c.line.empty()) {
            EXPECT_EQ(text, "");
        } else {
            // LINE, T ms AFTER
            const std::size_t ms = text.find(" ms");
            const std::size_t comma = text.rfind(", ", ms);
            ASSERT_NE(ms, std::string::npos) << text;
            ASSERT_NE(comma, std::string::npos) << text;
            const std::string time = text.substr(comma + 2, ms - comma - 2);
            EXPECT_FALSE(time.empty());
            EXPECT_EQ(time.find_first_not_of("0123456789"), std::string::npos) << text;
            EXPECT_EQ(text.substr(0, comma), c.line);
            EXPECT_EQ(text.substr(ms + 3), c.after + "\n");
        }
        EXPECT_TRUE(rig::samestate(savestate(), before));
        EXPECT_TRUE(std::equal(grid.begin(), grid.end(), &display[0][0]));
    }
    EXPECT_EQ(rig::contents(err), "");
}

namespace {

// The viewer in the real loop, headless.
class ViewerLoop : public Viewer {
protected:
    rig::HeadlessLoop loop;
};

// Under the viewer: pushes it on its first pass, and notes the game as it
// is then and when it comes back on top.
class Below : public Screen {
public:
    Below(std::unique_ptr<Screen> v, GameState& f, GameState& b) : viewer(std::move(v)), found(f), back(b) {}
    unsigned contexts() const override { return Playing; }
    void press(const Press&) override {}
    void pass() override
    {
        if (viewer) {
            found = savestate();
            pushscreen(std::move(viewer));
            return;
        }
        back = savestate();
        endscreen();
    }
    bool draw(Canvas&, bool) override { return false; }

    std::unique_ptr<Screen> viewer;
    GameState &found, &back;             // the test's: the screen is gone when the loop ends
};

} // namespace

// A check line that differs ends the replay at its pass with the file's
// line on standard error and, with the closing line asked for, status 1
// instead of the closing line; pushed on top of another screen without it,
// the viewer ends back to that screen, the game as it was, and the status
// stays 0.
TEST_F(ViewerLoop, ADemoThatDiffersEndsTheReplay)
{
    Demo demo = firstpasses(250);
    const std::string text = formatdemo(demo);
    demo = Demo{};
    std::string error;
    ASSERT_TRUE(parsedemo(text, "fullgame.demo", demo, error)) << error;
    ASSERT_EQ(demo.checks.size(), 2u);
    demo.checks[1].hash ^= 1;            // the check after pass 200
    const int line = demo.checks[1].line;
    const std::string message =
        "fullgame.demo:" + std::to_string(line) + ": the game differs from the recording after pass 200\n";

    rig::startlevel(0);
    EXPECT_EQ(runscreens(std::make_unique<ViewerScreen>(demo, "fullgame.demo", true)), 1);
    EXPECT_EQ(rig::contents(err), message);
    EXPECT_EQ(rig::contents(out), "");

    std::FILE* err2 = std::tmpfile();
    said(out, err2);
    rig::startlevel(4);
    rig::pass();
    const GameState before = savestate();
    GameState found{}, back{};
    found.curlevel = back.curlevel = -1;   // until the screen below notes them
    EXPECT_EQ(runscreens(std::make_unique<Below>(
                  std::make_unique<ViewerScreen>(demo, "fullgame.demo", false), found, back)),
              0);
    EXPECT_EQ(rig::contents(err2), message);
    said(out, err);
    std::fclose(err2);
    EXPECT_EQ(found.curlevel, 0) << "the viewer resets the demo's level";
    EXPECT_EQ(back.curlevel, 4);
    EXPECT_TRUE(rig::samestate(back, before));
    EXPECT_EQ(rig::contents(out), "");
}

// --timedemo, on the play screen, stops at the first check that differs too,
// with status 1.
TEST_F(ViewerLoop, ATimedemoThatDiffersEndsWithStatusOne)
{
    Demo demo = firstpasses(150);
    demo.checks[0].hash ^= 1;
    demo.checks[0].line = 7;
    PlaySettings settings;
    settings.timedemo = true;
    said(stdout, stderr);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The passes played, as the screen ends.
    struct Timedemo : PlayScreen {
        Timedemo(const PlaySettings& s, Session g, std::size_t& p) : PlayScreen(s, std::move(g)), played(p) {}
        void leave() override
        {
            played = game().position();
            PlayScreen::leave();
        }
        std::size_t& played;
    };
    std::size_t played = 0;
    const int status = runscreens(std::make_unique<Timedemo>(settings, Session(demo, "fullgame.demo"), played));
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "fullgame.demo:7: the game differs from the recording after pass 100\n");
    EXPECT_EQ(said, "");
    EXPECT_EQ(played, 100u);
}

// --timedemo stopped before its end (Esc) says so, and how far it got.
TEST_F(Viewer, AStoppedTimedemoSaysSo)
{
    const Demo demo = firstpasses(150);
    const Reference r = reference(demo);
    PlaySettings settings;
    settings.timedemo = true;
    said(stdout, stderr);
    testing::internal::CaptureStdout();
    {
        PlayScreen play{settings, Session(demo, "fullgame.demo")};
        for (int i = 0; i < 57; ++i)
            play.pass();
        play.leave();
    }
    const std::string said = testing::internal::GetCapturedStdout();
    const GameState& at = r.states[57];
    const std::string line = "demo: stopped after 57 of 150 passes, 57 steps, level " + std::to_string(at.curlevel) +
                             ", player " + std::to_string(at.px) + " " + std::to_string(at.py) + ", ";
    EXPECT_EQ(said.rfind(line, 0), 0u) << said;
    EXPECT_EQ(said.substr(said.size() - 4), " ms\n") << said;
}

// In the front end the viewer says what it does: playing at which speed or
// paused, the step shown of how many; at the end that the replay ended, and
// it stays there until Esc.
TEST_F(ViewerLoop, TheFrontViewSaysItsStateAndHoldsTheEndUntilEsc)
{
    const Demo demo = firstpasses(30);
    auto owned = std::make_unique<ViewerScreen>(demo, "fullgame.demo", false);
    ViewerScreen* v = owned.get();
    v->frontview("the shortest walkthrough", true);
    struct Seen {
        int wait;
        std::string state;
        std::size_t position;
    };
    std::vector<Seen> seen;
    int escat = 0;
    loop.atwait = [&](int wait) {
        seen.push_back({wait, v->stateline(), v->position()});
        switch (wait) {
        case 3: rig::tap(KEY_SPACE); break;          // paused
        case 5: rig::tap(KEY_UP); break;             // twice the speed, still paused
        case 6: rig::tap(KEY_SPACE); break;          // playing again
        default:
            if (!escat && v->position() == v->length() && wait > 40) {
                rig::tap(KEY_ESC);
                escat = wait;
            }
            if (wait > 80)
                endgame();
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    ASSERT_NE(escat, 0) << "the viewer ended before Esc";
    EXPECT_EQ(seen.back().wait, escat) << "Esc ends it";
    const auto at = [&](int wait) { return seen[std::size_t(wait - 1)]; };
    const auto has = [](const Seen& s, const std::string& part) {
        return s.state.find(part) != std::string::npos;
    };
    EXPECT_TRUE(has(at(2), "Playing at the game's speed, step 2 of 30")) << at(2).state;
    EXPECT_TRUE(has(at(4), "Paused, step 3 of 30")) << at(4).state;
    EXPECT_TRUE(has(at(5), "Paused, step 3 of 30")) << at(5).state;
    EXPECT_TRUE(has(at(7), "Playing at 2 times the game's speed, step 5 of 30")) << at(7).state;
    int ended = 0;
    for (const Seen& s : seen) {
        if (s.position == 30) {
            EXPECT_TRUE(has(s, "The replay has ended at step 30 of 30")) << s.state;
            ++ended;
        }
    }
    EXPECT_GE(ended, 10) << "it stayed at the end";
}
