// The solver's search as a library: its verdicts on small drawn levels, the
// walkthrough it finds, and the limits it is given (time, memory) with the
// progress it reports on the way.
#include "session/demo.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "solver/search.h"
#include "files/demofile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A level of rows 5 to 7 drawn; every other row is Void.
std::string drawn(const std::string& title, const std::string& r5, const std::string& r6, const std::string& r7)
{
    std::string text = "level " + title + "\n";
    for (int y = 0; y < 20; ++y) {
        std::string row = y == 5 ? r5 : y == 6 ? r6 : y == 7 ? r7 : "";
        row.resize(20, ' ');
        text += "|" + row + "|\n";
    }
    return text;
}

// Level 0: the exit three cells right of the start on a flat floor. Level 1:
// the exit behind a wall, where no port leads. Level 2, the closing screen:
// no exit at all.
const std::string smallset = "ports-levels 1\n" +
    drawn("Three steps", "     ##########", "     #S..E....#", "     ##########") +
    drawn("Walled off", "     ##########", "     #S..#.E..#", "     ##########") +
    drawn("No exit", "     ##########", "     #S.......#", "     ##########");

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelProblem problems[maxlevelproblems];
        ASSERT_EQ(readlevelset(smallset.data(), smallset.size(), problems), 0) << problems[0].what;
    }
    void TearDown() override
    {
        usebuiltinlevels();
        releasesearchmemory();
    }
};

TEST_F(SearchTest, ThreeStepsRightIsTheShortestWalkthrough)
{
    const SearchResult r = breadthfirst(0, SearchLimits{});
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_EQ(r.walkthrough, std::vector<unsigned>(3, InRight));
    EXPECT_TRUE(replays(0, r.walkthrough));
    EXPECT_FALSE(replays(0, {InRight, InRight}));              // one short of the exit
    EXPECT_FALSE(replays(0, {InRight, InRight, InRight, 0}));  // the exit comes before the last pass
}

TEST_F(SearchTest, AnExitNoPortLeadsToIsNotSolvable)
{
    const SearchResult r = breadthfirst(1, SearchLimits{});
    EXPECT_EQ(r.verdict, Verdict::NotSolvable);
    EXPECT_TRUE(r.walkthrough.empty());
    EXPECT_GT(r.states, 1u);
}

TEST_F(SearchTest, ALevelWithoutAnExitIsNotSearched)
{
    for (auto search : {breadthfirst, bestfirst}) {
        int calls = 0;
        const SearchResult r = search(2, SearchLimits{}, [&](const SearchProgress&) { ++calls; });
        EXPECT_EQ(r.verdict, Verdict::NoExit);
        EXPECT_EQ(r.states, 0u);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_FALSE(hasexit(level[2]));
    EXPECT_TRUE(hasexit(level[0]));
}

TEST_F(SearchTest, BestFirstFindsAWalkthroughThatReplays)
{
    const SearchResult r = bestfirst(0, SearchLimits{});
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_TRUE(replays(0, r.walkthrough));
}

// Built-in level 2 has about a million states: enough for the limits to
// bite, and its shortest walkthrough is the one kept in demos/.
class BigSearchTest : public ::testing::Test {
protected:
    void SetUp() override { usebuiltinlevels(); }
    void TearDown() override { releasesearchmemory(); }
};

TEST_F(BigSearchTest, ProgressIsReportedAndTheShortestWalkthroughFound)
{
    Demo kept;
    std::string error;
    ASSERT_TRUE(readdemo(DEMO_DIR "/level02.demo", kept, error)) << error;
    std::vector<SearchProgress> seen;
    const SearchResult r = breadthfirst(2, SearchLimits{}, [&](const SearchProgress& p) { seen.push_back(p); });
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_EQ(r.walkthrough.size(), kept.passes.size());
    EXPECT_TRUE(replays(2, r.walkthrough));
    ASSERT_GT(seen.size(), 10u);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].states, seen[i - 1].states);
        EXPECT_GE(seen[i].depth, seen[i - 1].depth);
    }
    EXPECT_LE(seen.back().states, r.states);
    EXPECT_LT(seen.back().depth, int(r.walkthrough.size()));
}

TEST_F(BigSearchTest, AMemoryCapStopsTheSearchAsUnknown)
{
    constexpr size_t cap = size_t(16) << 20;
    size_t most = 0;
    const SearchResult r = breadthfirst(2, SearchLimits{120, cap}, [&](const SearchProgress& p) {
        most = std::max(most, p.bytes);
    });
    EXPECT_EQ(r.verdict, Verdict::Unknown);
    EXPECT_TRUE(r.outofmemory);
    EXPECT_TRUE(r.walkthrough.empty());
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, cap);
    // No walkthrough is as short as the layers searched.
    EXPECT_GT(r.depth, 1);
}

TEST_F(BigSearchTest, ASpentTimeBudgetStopsTheSearchAsUnknown)
{
    for (auto search : {breadthfirst, bestfirst}) {
        const SearchResult r = search(2, SearchLimits{0, 0}, {});
        EXPECT_EQ(r.verdict, Verdict::Unknown);
        EXPECT_FALSE(r.outofmemory);
        EXPECT_TRUE(r.walkthrough.empty());
    }
}

} // namespace
