// The lessons, the second set built into the game: each level's walkthrough
// in demos/lessons/ replays to its exit on its last pass and to its check
// lines, the solver finds none shorter, and the par is its length; the
// first set is in play as before, with its own par.
#include "rulesrig.h"

#include "files/demofile.h"
#include "rules/game.h"
#include "rules/savedgame.h"
#include "session/demo.h"
#include "session/session.h"
#include "solver/search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Demo lesson(int n)
{
    const std::string name = std::string(DEMO_DIR) + "/lessons/level" + (n < 10 ? "0" : "") + std::to_string(n) + ".demo";
    Demo demo;
    std::string error;
    if (!readdemo(name.c_str(), demo, error))
        ADD_FAILURE() << error;
    return demo;
}

class LessonsTest : public ::testing::Test {
protected:
    void SetUp() override { uselessonlevels(); }
    void TearDown() override
    {
        usebuiltinlevels();
        releasesearchmemory();
    }
};

TEST_F(LessonsTest, AreASetOfTheirOwnWithAClosingScreen)
{
    EXPECT_TRUE(lessonlevelsinplay());
    EXPECT_FALSE(builtinlevelsinplay());
    EXPECT_EQ(levelcount, lessonlevelcount);
    EXPECT_GE(lastlevel, 16) << "at least 16 lessons";
    EXPECT_FALSE(hasexit(level[lastlevel]));
    for (int n = 0; n < lastlevel; ++n) {
        EXPECT_TRUE(hasexit(level[n])) << n;
        EXPECT_STRNE(leveltitle[n], "") << n;
    }
    {
        const KeepGame kept;
        usebuiltinlevels();
        EXPECT_EQ(levelcount, builtinlevelcount);
        EXPECT_FALSE(lessonlevelsinplay());
    }
    EXPECT_TRUE(lessonlevelsinplay()) << "the set in play is kept with the game";
}

TEST_F(LessonsTest, EachWalkthroughReachesTheExitOnItsLastPassAndMatchesItsCheckLines)
{
    for (int n = 0; n < lastlevel; ++n) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        const Demo demo = lesson(n);
        ASSERT_EQ(demo.level, n);
        ASSERT_TRUE(demo.fromlevelset);
        EXPECT_EQ(demo.levelset, levelsethash());
        ASSERT_FALSE(demo.checks.empty());
        Session replay(demo, "lesson");
        for (size_t i = 0; i < demo.passes.size(); ++i) {
            ASSERT_TRUE(replay.forward()) << replay.mismatch();
            ASSERT_EQ(replay.mismatch(), "");
            ASSERT_EQ(levelendtimer > 0, i + 1 == demo.passes.size()) << "the exit at pass " << i + 1;
            ASSERT_EQ(curlevel, n);
        }
        EXPECT_EQ(replay.checksmatched(), demo.checks.size());
    }
}

// The solver's shortest walkthrough of each lesson is as long as the one
// kept, which is the lesson's par; the built-in levels keep theirs. In the
// ctest entry of the searches of every level (search.levels).
TEST(AllLevels, EachLessonsWalkthroughIsTheShortestAndThePar)
{
    uselessonlevels();
    for (int n = 0; n < lastlevel; ++n) {
        const Demo demo = lesson(n);
        const SearchResult r = breadthfirst(n, SearchLimits{});
        ASSERT_EQ(r.verdict, Verdict::Solvable) << n;
        EXPECT_EQ(r.walkthrough.size(), demo.passes.size()) << n;
        EXPECT_EQ(levelpar(n), int(demo.passes.size())) << n;
    }
    EXPECT_EQ(levelpar(lastlevel), 0) << "the closing screen";
    usebuiltinlevels();
    const Demo first = rig::walkthrough(0);
    EXPECT_EQ(levelpar(0), int(first.passes.size()));
    releasesearchmemory();
}

} // namespace
