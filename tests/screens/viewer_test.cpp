// The demo viewer as the front end shows it: its title and state lines, the
// speeds and the sounds, pause and steps, holding its end, a replay that
// differs from its check lines, and the game left as it was found.
#include "screensrig.h"

#include "rules/savedgame.h"
#include "screens/front.h"
#include "screens/input.h"
#include "screens/viewer/viewer.h"
#include "session/checks.h"

#include <string>
#include <vector>

using namespace screens;

namespace {

// Level 0 for 100 passes: every ten passes a shot up (the fire key is seen
// up first), a step left and a step back right, so that the replay moves and
// sounds.
Demo tenshots()
{
    Demo demo;
    for (int i = 0; i < 10; ++i)
        for (unsigned keys : {0u, unsigned(InW), 0u, unsigned(InLeft), 0u, unsigned(InRight), 0u, 0u, 0u, 0u})
            demo.passes.push_back(keys);
    return demo;
}

// Two steps left on level 0, then six passes standing.
Demo twosteps()
{
    Demo demo;
    demo.passes = {InLeft, InLeft, 0, 0, 0, 0, 0, 0};
    return demo;
}

class ViewerOnCanvas : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        canvas.resize(1920, 1080);
    }

    ViewerScreen* watch(const Demo& demo, bool holdatend = true)
    {
        auto viewer = std::make_unique<ViewerScreen>(demo, "walk.demo", false);
        viewer->frontview("the shortest walkthrough", holdatend);
        ViewerScreen* shown = viewer.get();
        start(std::move(viewer));
        return shown;
    }
};

const std::string viewerkeys = "   Space pause   Left Right step   Up Down speed   Esc back";

} // namespace

// Above the level: the level and what is replayed; below it, playing at
// which speed, the step shown of how many, and the viewer's keys as they
// are bound.
TEST_F(ViewerOnCanvas, TheTitleAndTheStateLine)
{
    ViewerScreen* viewer = watch(tenshots());
    EXPECT_EQ(band(canvas, true), "Level 0: Through the grate   the shortest walkthrough");
    EXPECT_EQ(band(canvas, false), "Playing at the game's speed, step 1 of 100" + viewerkeys);
    passes(4);
    EXPECT_EQ(viewer->position(), 5u);
    EXPECT_EQ(band(canvas, false), "Playing at the game's speed, step 5 of 100" + viewerkeys);

    bindings().bind(ViewerPause, {Binding{inputof("PAD-A")}, Binding{inputof("K")}});
    bindings().bind(Back, {Binding{inputof("Q")}});
    pass();
    EXPECT_EQ(band(canvas, false), "Playing at the game's speed, step 6 of 100   K pause   Left Right step   Up Down speed   Q back");
}

// Up and Down, + and -, change the speed from a quarter of the game's to
// eight times: at eight times eight passes run in each pass of the loop, at
// a quarter one every four. The sounds play at the game's own speed only,
// and not with the sound off.
TEST_F(ViewerOnCanvas, TheSpeedsAndTheirSounds)
{
    const struct {
        std::vector<const char*> keys;
        std::string speed;
        std::size_t steps;                   // in eight passes of the loop
        bool heard;
    } cases[] = {
        {{}, "the game's speed", 8, true},
        {{"UP"}, "2 times the game's speed", 16, false},
        {{"'+'"}, "2 times the game's speed", 16, false},
        {{"UP", "UP"}, "4 times the game's speed", 32, false},
        {{"UP", "UP", "KP-PLUS", "UP", "UP"}, "8 times the game's speed", 64, false},
        {{"DOWN"}, "1/2 times the game's speed", 4, false},
        {{"'-'", "DOWN"}, "1/4 times the game's speed", 2, false},
        {{"DOWN", "DOWN", "DOWN"}, "1/4 times the game's speed", 2, false},
        {{"UP", "DOWN"}, "the game's speed", 8, true},
        {{"M"}, "the game's speed", 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed + (c.keys.empty() ? "" : " after " + std::string(c.keys.back())));
        muted = false;
        ViewerScreen* viewer = watch(tenshots());
        const std::size_t from = viewer->position();
        host.played.clear();
        host.silenced.clear();
        for (const char* key : c.keys)
            tap(key);
        passes(8);
        EXPECT_EQ(viewer->position(), from + c.steps);
        EXPECT_EQ(band(canvas, false), "Playing at " + c.speed + ", step " + std::to_string(from + c.steps) + " of 100" +
                                   viewerkeys);
        EXPECT_EQ(!host.played.empty(), c.heard);
        EXPECT_EQ(!host.silenced.empty(), muted) << "the sounds given with the sound off";
    }
}

// Space pauses and goes on; Right and Left step a pass forward and back,
// pausing first, no further back than the start; a step back shows the
// frame of that pass as it was first drawn.
TEST_F(ViewerOnCanvas, PauseAndSteps)
{
    ViewerScreen* viewer = watch(tenshots());
    passes(2);
    tap("SPACE");
    passes(5);
    const std::size_t at = viewer->position();
    EXPECT_EQ(at, 3u);
    EXPECT_TRUE(viewer->paused());
    EXPECT_EQ(band(canvas, false), "Paused, step 3 of 100" + viewerkeys);
    const std::vector<Command> frame = canvas.commands();

    const struct {
        const char* key;
        std::size_t step;
    } steps[] = {{"RIGHT", 4}, {"RIGHT", 5}, {"LEFT", 4}, {"LEFT", 3}, {"LEFT", 2}, {"LEFT", 1},
                 {"LEFT", 0},  {"LEFT", 0},  {"RIGHT", 1}, {"RIGHT", 2}, {"RIGHT", 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.key << " to " << s.step);
        tap(s.key);
        pass();
        EXPECT_EQ(viewer->position(), s.step);
        EXPECT_EQ(band(canvas, false), "Paused, step " + std::to_string(s.step) + " of 100" + viewerkeys);
    }
    EXPECT_EQ(canvas.commands(), frame) << "step 3 drawn as it was";

    tap("SPACE");
    pass();
    EXPECT_FALSE(viewer->paused());
    EXPECT_EQ(viewer->position(), 4u);
}

// At the end, a line says the replay has ended, in the cue's colour; the
// viewer of the level select holds it there until Esc (Left still steps
// back from it); one that does not hold its end ends with the replay.
TEST_F(ViewerOnCanvas, ItsEnd)
{
    for (const bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "held" : "not held");
        ViewerScreen* viewer = watch(twosteps(), hold);
        passes(7);
        ASSERT_EQ(viewer->position(), 8u);
        if (!hold) {
            pass();
            EXPECT_EQ(topscreen(), nullptr);
            continue;
        }
        EXPECT_EQ(band(canvas, false), "The replay has ended at step 8 of 8.   Esc goes back   Left steps back");
        const CellsDrawn cells = cellsdrawn(canvas);
        for (const Text& t : canvas.texts())
            if (t.y >= cells.bottom) {
                EXPECT_EQ(t.style.colour, ink().cue) << t.words;
            }
        passes(30);
        EXPECT_EQ(top<ViewerScreen>(), viewer);
        tap("LEFT");
        pass();
        EXPECT_EQ(band(canvas, false), "Paused, step 7 of 8" + viewerkeys);
        tap("ESC");
        pass();
        EXPECT_EQ(topscreen(), nullptr);
    }
}

// The viewer replays in a game of its own and puts back the game it found.
// A check line that does not match ends it at once with the line that says
// where; one with the closing line says, at its end, where the replay left
// the player and the checks matched, and a replay that differs makes the
// game's exit status 1.
TEST_F(ViewerOnCanvas, ChecksTheClosingLineAndTheGameLeftAsItWas)
{
    Demo checked = twosteps();
    addchecks(checked);
    ASSERT_EQ(checked.checks.size(), 1u);
    Demo differs = checked;
    differs.checks = {DemoCheck{3, 1, 9}};
    const struct {
        const Demo* demo;
        bool closing;
        std::size_t passes;                  // of the loop, the last ending the viewer
        std::vector<std::string> complained;
        std::string said;                    // the start of the closing line
        int status;
    } cases[] = {
        {&checked, false, 9, {}, "", 0},
        // Two steps walking left; the six passes after them change nothing.
        {&checked, true, 9, {}, "demo: 8 passes, 2 steps, level 0, player 3 11, ", 0},
        {&differs, false, 3, {"walk.demo:9: the game differs from the recording after pass 3"}, "", 0},
        {&differs, true, 3, {"walk.demo:9: the game differs from the recording after pass 3"}, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.demo == &checked ? "checked" : "differs") << (c.closing ? ", closing" : ""));
        host.complained.clear();
        host.said.clear();
        startfromlevel(7);
        const unsigned long long before = statehash();
        startscreens(std::make_unique<ViewerScreen>(*c.demo, "walk.demo", c.closing));
        std::size_t passed = 0;
        while (topscreen() && passed < 20) {
            pass();
            ++passed;
        }
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(host.complained, c.complained);
        if (c.said.empty()) {
            EXPECT_TRUE(host.said.empty());
        } else {
            ASSERT_EQ(host.said.size(), 1u);
            EXPECT_EQ(host.said[0].rfind(c.said, 0), 0u) << host.said[0];
            const std::string end = " ms, 1 check matched";
            ASSERT_GT(host.said[0].size(), end.size());
            EXPECT_EQ(host.said[0].substr(host.said[0].size() - end.size()), end) << host.said[0];
        }
        EXPECT_EQ(exitstatus(), c.status);
        EXPECT_EQ(curlevel, 7);
        EXPECT_EQ(statehash(), before) << "the game as the viewer found it";
    }
}
