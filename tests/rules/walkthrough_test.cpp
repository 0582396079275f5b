// The walkthroughs of the built-in levels, replayed through the game's own
// pass: each reaches its level's exit on its last pass and not before, and
// the whole game played from them ends on the closing screen.
#include "demo.h"
#include "game.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Walkthrough = Demo;

// A walkthrough read with the game's demo reader; a fault fails the test.
Walkthrough readwalkthrough(const std::string& path)
{
    Walkthrough w;
    std::string error;
    if (!readdemo(path.c_str(), w, error))
        ADD_FAILURE() << error;
    return w;
}

std::string demopath(const std::string& name) { return std::string(DEMO_DIR) + "/" + name; }

class WalkthroughTest : public ::testing::Test {
protected:
    void TearDown() override { stopreplay(); }

    // Resets the walkthrough's level as at start-up and readies its passes.
    void start(const Walkthrough& w)
    {
        restorestate(GameState{});
        curlevel = w.level;
        initlevel();
        startreplay(w);
    }
};

TEST_F(WalkthroughTest, EachLevelsWalkthroughReachesTheExitOnItsLastPass)
{
    for (int n = 0; n <= 23; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.demo", n);
        SCOPED_TRACE(name);
        const Walkthrough w = readwalkthrough(demopath(name));
        ASSERT_EQ(w.level, n);
        ASSERT_FALSE(w.passes.empty());
        start(w);
        for (size_t i = 0; i + 1 < w.passes.size(); ++i) {
            replaypass();
            ASSERT_EQ(levelendtimer, 0) << "the exit is reached at pass " << i + 1 << " of " << w.passes.size();
            ASSERT_EQ(curlevel, n);
        }
        replaypass();
        EXPECT_EQ(levelendtimer, 20) << "the last pass does not reach the exit";
        EXPECT_EQ(curlevel, n);
    }
}

// The joined walkthroughs with the 20 passes of each pause between them:
// every level is played in turn, and the last pass starts the closing screen.
TEST_F(WalkthroughTest, TheFullGameDemoPlaysFromTheFirstLevelToTheClosingScreen)
{
    const Walkthrough w = readwalkthrough(demopath("fullgame.demo"));
    ASSERT_EQ(w.level, 0);
    start(w);
    int reached = 0;
    for (size_t i = 0; i < w.passes.size(); ++i) {
        replaypass();
        if (curlevel != reached) {
            ASSERT_EQ(curlevel, reached + 1) << "at pass " << i + 1;
            reached = curlevel;
            ASSERT_TRUE(curlevel < 24 || i + 1 == w.passes.size()) << "the closing screen comes early";
        }
    }
    EXPECT_EQ(curlevel, 24);
}

} // namespace
